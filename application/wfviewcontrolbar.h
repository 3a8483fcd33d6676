#pragma once

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;

// A bar of two groups of controls: on one row, the second group at the right
// edge, where the width has room for both; otherwise the second group takes
// a row of its own below the first, so that a narrow screen or a long
// translation cuts no control. Its minimum width is that of the wider group.
class WfViewControlBar : public QWidget
{
    Q_OBJECT

public:
    explicit WfViewControlBar(QWidget *parent = nullptr);

    // The groups, for the owner to fill; their margins are zero.
    QHBoxLayout *leading() const { return m_leading; }
    QHBoxLayout *trailing() const { return m_trailing; }
    bool isWrapped() const { return m_wrapped; }
    // The width both groups need side by side at their preferred sizes.
    int oneRowWidth() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateWrap();

    QBoxLayout *m_layout;
    QHBoxLayout *m_leading;
    QHBoxLayout *m_trailing;
    bool m_wrapped = false;
};
