// Least forms of the services the material searches ask, until their owners
// land. The promotion-square test answers yes, so that a Black check
// is always searched rather than passed over.
#include "engine/white/pending_services.h"

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/legality_filters.h"



bool TestWhitePromotionSquaresAgainstPiece(TChessboard& /*position*/, int /*square*/)
{
    return true;
}
