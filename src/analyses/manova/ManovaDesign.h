// The first half of a MANOVA computation: the design columns of the setup's variables, the
// weighted sums and cross products of those columns over the cases, the table of cell means,
// the columns left out of every fit, and the cross products corrected for the means.
#pragma once

#include "analyses/manova/ManovaResults.h"

namespace tb {

class CaseBlockSource;
struct CaseMatrix;

// Reads the setup's cases (entries 1 dependent, 2 .. V+1 covariates, then the factors; V in
// `controls`) once and fills the design fields of r with r.method and r.interactions as they
// are set. A refusal leaves its message in r.failure; the zero-cells notice in r.notice.
void ComputeManovaDesign(CaseBlockSource& source, const CaseMatrix& setup, ManovaResults& r);

// Column of factor f (0-based) that stands for value x, or -1 when x is none of its
// categories.
int ManovaCategoryColumn(const ManovaResults& r, int f, float x);

}  // namespace tb
