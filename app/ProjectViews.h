#ifndef QNL_APP_PROJECTVIEWS_H
#define QNL_APP_PROJECTVIEWS_H

// The windows of a project document: the species-tree window, one gene-tree window per
// block, and chart windows.
#include "GeneReconcileView.h"
#include "GeneTangleView.h"
#include "HistogramView.h"
#include "QuenlithView.h"

#endif
