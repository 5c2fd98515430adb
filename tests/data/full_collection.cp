UTF-8

//!default #3 AllSolutions
/* A collection that uses every construct of the format. */
// A line comment before the first entry.

1 #2 NoMirror MirrorOnly StopOnDual StopOn3Sol StopOn4Sol UseMainVariantAsSortIndications
   guicheck 3 THREADS 4^2 SAFEMODE RequiresSyzygy AllSolutionsRequiresSyzygy UsePredefinedSettings
   HybridBruteForce BruteForce Requires KQ ONLYIFAVAIL KR AllSolutionsRequires KP NoGlobReg GlobRegMB 512
   SchedulerLevels 3 LichessLevels 2 StopRelaxHeuristicsOnFirstSolution SH_KEYLINE (a1, b2) sh_zugzwang off
//#TAGS
//#castling
//#roszada
//#Zażółć gęślą jaźń
//!VARIANTS
//!{Main variant} Qd7-d8[threat] Kf6-e6 Qd8-e8
//!{Try} Qd7-e7+ Kf6:e7
//!ENDVARIANTS
//@SortIndications: Qh5; 2.Rb7:b8+; ~h5*; 0-0
{
  Description:   Vaux test: two keys, Polish ąę   
  FEN: 8/3Q4/5k2/8/8/3PB1P1/8/K2B4
  /* comments inside the block */
  Answer: Bd1-h5, Bd1-b3
}

2 #3 GUICHECKBESTDEFENCEANDAUX
{
	D: Piece lists with Polish letters
	WHITE: Kc1, Sa2, c7 BLACK: ka1
	ExpectedSortWhiteMovesOnly: c7-c8Q c7-c8R
}

3 s#2 GUICHECKBESTDEFENCE 2
{
	W: Ke1, Rh1, e2
	B: Ke8
	A: 0-0, e2-e4 Rh1:h8
}

4
//#TAGS
//#engine game
//@SortIndications: e4
{
	FEN: 8/8/8/8/8/8/8/8
	Moves: e2-e4 e7-e5 Ng1-f3 Nb8-c6 Bf1-c4 Bf8-c5 0-0 Ng8-f6
}

5 #2 THREADS 200
{
	D: No black king: kept, marked, not solvable
	W: Ke1, Qd1 B: }

6 #5 SH_DONTLETFIGUREUNBLOCK (b7 c7)
{ FEN: 8/1pp5/8/8/8/8/8/K1k5 SWM: a1-a2 }
