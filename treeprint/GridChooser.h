#ifndef QNL_TREEPRINT_GRIDCHOOSER_H
#define QNL_TREEPRINT_GRIDCHOOSER_H

#include <QWidget>

/// A grid of cells in which the user drags out a block of rows by columns from the top left
/// cell (or clicks its bottom right cell), as many trees as fit on a page.
class GridChooser : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxRows = 6;
    static constexpr int kMaxCols = 6;

    explicit GridChooser(QWidget* parent = nullptr);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    /// Selects rows by cols (each kept within 1 and the grid's size).
    void SetSelection(int rows, int cols);

    QSize sizeHint() const override;

signals:
    void selectionChanged(int rows, int cols);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectAt(const QPoint& p);
    QRect CellRect(int row, int col) const;

    int rows_ = 1;
    int cols_ = 1;
};

#endif
