/*
 * Builds the toggle from three child widgets stacked in creation order: the off face at the
 * bottom, the on face above it and the knob on top. updateLayout derives all geometry from the
 * font and texts and stores each state's place in two SwitchAnimators, one resizing the on face
 * and one moving the knob. setCheckState jumps them there at once, while a left click animates to
 * the other state; both announce a change through the signals. The faces and the knob paint
 * themselves from gradients fixed in pixel coordinates.
 */
#include "controls/switchbutton.h"

#include "controls/switchanimator.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Builds a linear gradient between the two points from the given stops, each an offset from 0 to 1
// with its colour.
static QLinearGradient gradient(const QPointF &from, const QPointF &to,
                                std::initializer_list<std::pair<qreal, QColor>> stops)
{
    QLinearGradient g(from, to);
    for (const auto &stop : stops)
        g.setColorAt(stop.first, stop.second);
    return g;
}

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent)
    , m_frameGradient(gradient(QPointF(35, 30), QPointF(35, 0),
                               {{0, QColor(210, 210, 210)},
                                {0.25, QColor(255, 255, 255)},
                                {0.82, QColor(255, 255, 255)},
                                {1, QColor(210, 210, 210)}}))
    , m_offFace(new SwitchBackground(this, false))
    , m_onFace(new SwitchBackground(this, true))
    , m_knob(new SwitchCircle(this))
    , m_onFaceAnimator(new SwitchAnimator(m_onFace, SwitchAnimator::Size, m_duration))
    , m_knobAnimator(new SwitchAnimator(m_knob, SwitchAnimator::Position, m_duration))
{
    // The state travels by value through queued connections and signal spies.
    qRegisterMetaType<Qt::CheckState>();
    // The two animators, which updateLayout and the state setters walk together.
    m_animators = {m_onFaceAnimator.get(), m_knobAnimator.get()};
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The translucent background leaves the area outside the rounded frame unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    QFont bold = font();
    // 75 is Qt's bold weight.
    bold.setWeight(75);
    setFont(bold);
    m_offFace->setText(tr("Off"));
    m_onFace->setText(tr("On"));
    // updateLayout stores the places before any jump needs them; setCheckState then finds m_state
    // already Unchecked, so it emits nothing.
    updateLayout();
    setCheckState(Qt::Unchecked);
}

SwitchButton::~SwitchButton() = default;

void SwitchButton::setOnText(const QString &text)
{
    m_onFace->setText(text);
}

void SwitchButton::setOffText(const QString &text)
{
    m_offFace->setText(text);
}

QPoint SwitchButton::knobPosition(Qt::CheckState state) const
{
    return m_knobAnimator->position(state);
}

QSize SwitchButton::onFaceSize(Qt::CheckState state) const
{
    return m_onFaceAnimator->size(state);
}

void SwitchButton::updateLayout()
{
    const QFontMetrics metrics(font());
    const int h = metrics.height() + m_textMarginTop + m_textMarginBottom;
    const int wOn = metrics.boundingRect(m_onFace->text()).width();
    const int wOff = metrics.boundingRect(m_offFace->text()).width();
    const int w = std::max(wOn, wOff);
    // Worked example: a font 16 px high gives h = 18; texts 14 and 18 px wide give w = 18 and W =
    // 18 + 18 + 20 = 56.
    const int W = w + h + 20;

    m_onFace->move(2, 2);
    m_onFace->setFixedHeight(h);
    m_offFace->move(2, 2);
    m_offFace->setFixedHeight(h);
    m_offFace->setFixedWidth(W - 4);
    m_knob->setFixedSize(h, h);
    // The on face grows by size animation, so only its height is fixed.
    m_onFace->setMinimumWidth(0);
    m_onFace->setMaximumWidth(QWIDGETSIZE_MAX);

    m_knobAnimator->setTarget(Qt::Unchecked, QPoint(2, 2), QSize(h, h));
    // With W = 56 and h = 18 the knob rests at x = 2, 36 or 19; in each state its right edge (20,
    // 54 or 37) is exactly where the on face ends.
    m_knobAnimator->setTarget(Qt::Checked, QPoint(W - h - 2, 2), QSize(h, h));
    m_knobAnimator->setTarget(Qt::PartiallyChecked, QPoint((W - h) / 2, 2), QSize(h, h));
    m_onFaceAnimator->setTarget(Qt::Unchecked, QPoint(2, 2), QSize(h, h));
    m_onFaceAnimator->setTarget(Qt::Checked, QPoint(2, 2), QSize(W - 4, h));
    m_onFaceAnimator->setTarget(Qt::PartiallyChecked, QPoint(2, 2), QSize((W + h - 4) / 2, h));

    // The on text is centred over the widest text and starts 10 px in; the off text starts past
    // the knob's width plus 6 px, clear of the knob resting at the left.
    m_onFace->setTextOffset((w - wOn) / 2 + 10);
    m_offFace->setTextOffset(h + 6 + (w - wOff) / 2);

    // This adds a 2 px margin around the faces, giving 56 x 22 in the example.
    setFixedSize(W, h + 4);
    // Re-places the children for the new geometry without animation or signals.
    for (SwitchAnimator *animator : qAsConst(m_animators))
        animator->jumpTo(m_state);
    update();
}

void SwitchButton::announce()
{
    emit stateChanged(m_state);
    // valueChanged carries only the two-state value, so the partial state emits stateChanged
    // alone.
    if (m_state != Qt::PartiallyChecked)
        emit valueChanged(m_state == Qt::Checked);
}

void SwitchButton::setCheckState(Qt::CheckState state)
{
    // Jumping before the equality check cuts a running animation short even when the state is
    // unchanged; signals follow only a real change.
    for (SwitchAnimator *animator : qAsConst(m_animators))
        animator->jumpTo(state);
    if (state == m_state)
        return;
    m_state = state;
    announce();
}

void SwitchButton::setChecked(bool on)
{
    setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void SwitchButton::animateToState(Qt::CheckState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // The signals go out when the animation starts, not when it ends.
    for (SwitchAnimator *animator : qAsConst(m_animators))
        animator->animateTo(state);
    announce();
}

void SwitchButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton
        || event->type() != QEvent::MouseButtonPress)
        return;
    // Any state but Checked, the partial state included, goes to Checked.
    animateToState(m_state == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_frameColor);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 12, 12);
    painter.setBrush(m_frameGradient);
    // The 1 px inset leaves the grey of the first rectangle showing as the frame's border.
    painter.drawRoundedRect(QRectF(1, 1, width() - 2, height() - 2), 10, 10);
}

SwitchButton::SwitchBackground::SwitchBackground(QWidget *parent, bool onFace)
    : QWidget(parent)
{
    if (onFace) {
        // Green while enabled and grey when disabled; the on face keeps the default grey border
        // and white text.
        m_fillEnabled = gradient(QPointF(0, 25), QPointF(70, 0),
                                 {{0, QColor(154, 194, 50)},
                                  {0.25, QColor(154, 210, 50)},
                                  {0.95, QColor(154, 194, 50)}});
        m_fillDisabled = gradient(QPointF(0, 25), QPointF(70, 0),
                                  {{0, QColor(190, 190, 190)},
                                   {0.25, QColor(230, 230, 230)},
                                   {0.95, QColor(190, 190, 190)}});
    } else {
        // The off face gets a lighter border and grey text.
        m_borderEnabled = QColor(210, 210, 210);
        m_fillEnabled = gradient(QPointF(50, 30), QPointF(35, 0),
                                 {{0, QColor(230, 230, 230)},
                                  {0.25, QColor(255, 255, 255)},
                                  {0.82, QColor(255, 255, 255)},
                                  {1, QColor(230, 230, 230)}});
        m_fillDisabled = gradient(QPointF(50, 30), QPointF(35, 0),
                                  {{0, QColor(200, 200, 200)},
                                   {0.25, QColor(230, 230, 230)},
                                   {0.82, QColor(230, 230, 230)},
                                   {1, QColor(200, 200, 200)}});
        m_textColor = QColor(120, 120, 120);
    }
}

void SwitchButton::SwitchBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const bool enabled = isEnabled();
    painter.setBrush(enabled ? m_borderEnabled : m_borderDisabled);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 10, 10);
    painter.setBrush(enabled ? m_fillEnabled : m_fillDisabled);
    painter.drawRoundedRect(QRectF(1, 1, width() - 2, height() - 2), 8, 8);
    painter.setPen(m_textColor);
    // Text runs from the offset to 8 px before the right edge; the on face at its unchecked width
    // of 18 with offset 12 has no room, so it draws none.
    const int textWidth = width() - (m_textOffset + 8);
    if (textWidth > 0)
        painter.drawText(QRect(m_textOffset, 0, textWidth, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

SwitchButton::SwitchCircle::SwitchCircle(QWidget *parent)
    : QWidget(parent)
    , m_highlight(QPointF(10, 10), 12)
    , m_bodyEnabled(gradient(QPointF(3, 18), QPointF(20, 4),
                             {{0, QColor(255, 255, 255)},
                              {0.55, QColor(230, 230, 230)},
                              {0.72, QColor(255, 255, 255)},
                              {1, QColor(255, 255, 255)}}))
    , m_bodyDisabled(gradient(QPointF(3, 18), QPointF(20, 4),
                              {{0, QColor(230, 230, 230)},
                               {0.55, QColor(210, 210, 210)},
                               {0.72, QColor(230, 230, 230)},
                               {1, QColor(230, 230, 230)}}))
{
    m_highlight.setColorAt(0, QColor(255, 255, 255));
    m_highlight.setColorAt(0.6, QColor(255, 255, 255));
    m_highlight.setColorAt(1, QColor(205, 205, 205));
    // This is only a default size; updateLayout makes the knob h x h.
    setFixedSize(20, 20);
}

void SwitchButton::SwitchCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // The width serves as the diameter because the knob is square; each disc is inset 1 px more
    // than the one before it.
    const int d = width();
    painter.setBrush(m_border);
    painter.drawEllipse(QRectF(0, 0, d, d));
    painter.setBrush(m_highlight);
    painter.drawEllipse(QRectF(1, 1, d - 2, d - 2));
    painter.setBrush(QColor(210, 210, 210));
    painter.drawEllipse(QRectF(2, 2, d - 4, d - 4));
    painter.setBrush(isEnabled() ? m_bodyEnabled : m_bodyDisabled);
    painter.drawEllipse(QRectF(3, 3, d - 6, d - 6));
}
