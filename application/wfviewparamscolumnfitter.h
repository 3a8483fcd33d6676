#pragma once

#include <QObject>
#include <QVector>

class QTableView;

// Sizes the columns of the waveform results table: each keeps its base width
// (the model's preset, a width the user gave it, or one a stored layout
// brings back) and grows past it where its header (on up to two lines) or
// its widest cell in the current language needs more, up to a cap. Figures
// that arrive only widen a column, so the table does not jitter from frame
// to frame; a language change measures again from the base widths. A column
// the user sizes by hand keeps that width until the language changes. The
// header is as high as its most wrapped text.
class WfViewParamsColumnFitter : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxColumnWidth = 400;

    // A child of view, which has its model; the columns' widths at hand are
    // the base widths.
    explicit WfViewParamsColumnFitter(QTableView *view);

    // What the header of column needs, its text on at most two lines.
    int headerWidth(int column) const;
    // What column needs for its header and cells.
    int contentWidth(int column) const;
    int baseWidth(int column) const;
    bool isUserSized(int column) const;
    // The widths at hand become the base widths: those of a stored layout
    // just restored.
    void takeWidthsAsBase();
    // Every column back to its base width: the layout worth storing, without
    // what the figures of the moment added.
    void showBaseWidths();

public slots:
    // Widens the columns whose content needs more.
    void fit();
    // Measures every column again from its base width, for texts of another
    // language.
    void refit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onSectionResized(int column, int oldSize, int newSize);

private:
    void fitColumns(bool fromBase);
    void fitHeaderHeight();
    void resizeColumn(int column, int width);

    QTableView *m_view;
    QVector<int> m_base;
    QVector<bool> m_userSized;
    // A resize is the user's while the mouse works on the header; others
    // (model resets, restored layouts, our own) are not.
    bool m_userHandling = false;
    bool m_resizing = false;
};
