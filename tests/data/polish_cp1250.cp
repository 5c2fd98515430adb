1 #2
{
	Description: Za¿ó³æ gêœl¹ jaŸñ – ³amig³ówka
	FEN: 8/3Q4/5k2/8/8/3PB1P1/8/K2B4
}

2 #3 NoMirror
//#TAGS
//#wêdrówka króla
//!VARIANTS
//!{Wariant g³ówny} c7-c8Q[hetman] Ka1:a2
//!ENDVARIANTS
{
	Desc: Wie¿a, goniec, skoczek; Ÿród³o: £ódŸ
	W: Kc1, Sa2, c7 B: Ka1
}
