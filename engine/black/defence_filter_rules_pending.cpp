// The rule groups of the defence filter's scoring branch that are not
// written yet: each leaves the scores as they are and gives no verdict, so
// the filter orders by the rules that exist. A group moves to its own file
// when it is written, and its line here goes.
#include "engine/black/defence_filter_frame.h"

int ApplySpecialHeuristicRules(const TFilterNodeFacts&, TFilterRunFacts&, TFilterMoveValues&) { return 0; }
