1 #2
{
	Description: Zażółć gęślą jaźń – łamigłówka
	FEN: 8/3Q4/5k2/8/8/3PB1P1/8/K2B4
}

2 #3 NoMirror
//#TAGS
//#wędrówka króla
//!VARIANTS
//!{Wariant główny} c7-c8Q[hetman] Ka1:a2
//!ENDVARIANTS
{
	Desc: Wieża, goniec, skoczek; źródło: Łódź
	W: Kc1, Sa2, c7 B: Ka1
}
