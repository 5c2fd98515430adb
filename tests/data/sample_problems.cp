UTF-8

1 #2 AllSolutions
{
	Description: Two keys: the bishop leaves d1 for h5 or b3
	FEN: 8/3Q4/5k2/8/8/3PB1P1/8/K2B4
	Answer:  Bd1-h5,  Bd1-b3
}

2 #2
{
	Description: Quiet bishop key
	FEN: 8/3R4/5k2/8/6B1/6N1/4N3/K1B5
	Answer:  Bg4-f5
}

3 #2
{
	Description: Queen sacrifice on d7
	FEN: 2k1r3/Qr1p4/2p1q3/Bp6/4NN1n/1P5B/1P1Q4/KR6
	Answer:  Qd2:d7
}

4 #2
{
	Description: King key
	FEN: 8/2R5/4k3/6P1/4P3/4K1Q1/8/8
	Answer:  Ke3-f4
}

5 #3 AllSolutions
{
	Description: Promotion to queen or rook
	FEN: 8/2P5/8/8/8/8/N7/k1K5
	Answer:  c7-c8Q,  c7-c8R
}

6 #3
{
	Description: Long bishop move
	FEN: B1R5/3p4/2bp4/4k3/2P3K1/2P2B2/5R2/8
	Answer:  Bf3-d5
}
