#ifndef QNL_APP_TOOLICONS_H
#define QNL_APP_TOOLICONS_H

#include <QIcon>

/// The icons of the gene-tree window's tool bar, drawn rather than loaded: a tree with a
/// duplication box (the reconciled and plain views), and a tree with a labelled node.
QIcon TreeViewIcon();
QIcon InternalLabelsIcon();

#endif
