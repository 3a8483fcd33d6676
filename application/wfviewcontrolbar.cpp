#include "application/wfviewcontrolbar.h"

#include <QBoxLayout>
#include <QEvent>

WfViewControlBar::WfViewControlBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_leading(new QHBoxLayout)
    , m_trailing(new QHBoxLayout)
{
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_leading->setObjectName(QStringLiteral("leadingLayout"));
    m_leading->setContentsMargins(0, 0, 0, 0);
    m_trailing->setObjectName(QStringLiteral("trailingLayout"));
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_layout->addLayout(m_leading);
    m_layout->addLayout(m_trailing);
}

int WfViewControlBar::oneRowWidth() const
{
    const QMargins margins = m_layout->contentsMargins();
    return margins.left() + m_leading->sizeHint().width() + m_layout->spacing()
            + m_trailing->sizeHint().width() + margins.right();
}

QSize WfViewControlBar::minimumSizeHint() const
{
    // The height of the rows there are; the width of the wrapped bar, so
    // that a window may always be made narrow enough for the bar to wrap.
    QSize size = QWidget::minimumSizeHint();
    const QMargins margins = m_layout->contentsMargins();
    size.setWidth(margins.left()
                  + qMax(m_leading->minimumSize().width(), m_trailing->minimumSize().width())
                  + margins.right());
    return size;
}

bool WfViewControlBar::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A control changed its size (a new language, a new font).
    if (event->type() == QEvent::LayoutRequest)
        updateWrap();
    return handled;
}

void WfViewControlBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWrap();
}

void WfViewControlBar::updateWrap()
{
    const bool wrap = width() < oneRowWidth();
    if (wrap == m_wrapped)
        return;
    m_wrapped = wrap;
    m_layout->setDirection(wrap ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    updateGeometry();
}
