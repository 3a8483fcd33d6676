#pragma once

#include <QObject>

class QTableView;

// Sizes the columns of the waveform results table to what they show: each as
// wide as its header (on up to two lines) and its widest cell (up to a cap),
// growing as wider figures arrive and never shrinking back, so the table does
// not jitter from frame to frame. Once the user resizes a column, or a layout
// of the user's own was restored, the widths are the user's and stay.
class WfViewParamsColumnFitter : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxColumnWidth = 400;

    // A child of view.
    explicit WfViewParamsColumnFitter(QTableView *view);

    bool isActive() const { return m_active; }
    // What the header of column needs, its text on at most two lines.
    int headerWidth(int column) const;
    // Off for good: the widths are the user's.
    void stop() { m_active = false; }

public slots:
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onSectionResized();

private:
    void fitHeaderHeight();

    QTableView *m_view;
    bool m_active = true;
    bool m_fitted = false;
    // A resize is the user's while the mouse works on the header; others
    // (model resets, restored layouts, our own) are not.
    bool m_userHandling = false;
};
