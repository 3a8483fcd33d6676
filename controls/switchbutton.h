#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QWidget>

#include <memory>

class SwitchAnimator;

// A painted on/off slider: a grey "Off" face, a green "On" face that grows
// from behind the knob, and a round knob that slides across in 100 ms.
class SwitchButton : public QWidget
{
    Q_OBJECT

public:
    class SwitchBackground;
    class SwitchCircle;

    explicit SwitchButton(QWidget *parent = nullptr);
    ~SwitchButton() override;

    void setOnText(const QString &text);
    void setOffText(const QString &text);
    // Lays the faces and the knob out for the current texts and font.
    void updateLayout();

    Qt::CheckState checkState() const { return m_state; }
    bool isChecked() const { return m_state == Qt::Checked; }
    void setCheckState(Qt::CheckState state);
    void setChecked(bool on);

    SwitchBackground *onFace() const { return m_onFace; }
    SwitchBackground *offFace() const { return m_offFace; }
    SwitchCircle *knob() const { return m_knob; }
    // Where the knob comes to rest in a state.
    QPoint knobPosition(Qt::CheckState state) const;
    QSize onFaceSize(Qt::CheckState state) const;

signals:
    void stateChanged(Qt::CheckState state);
    void valueChanged(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void animateToState(Qt::CheckState state);
    void announce();

    Qt::CheckState m_state = Qt::Unchecked;
    int m_duration = 100;
    QColor m_frameColor{120, 120, 120};
    QLinearGradient m_frameGradient;
    int m_textMarginTop = 1;
    int m_textMarginBottom = 1;
    SwitchBackground *m_offFace;
    SwitchBackground *m_onFace;
    SwitchCircle *m_knob;
    std::unique_ptr<SwitchAnimator> m_onFaceAnimator;
    std::unique_ptr<SwitchAnimator> m_knobAnimator;
    QList<SwitchAnimator *> m_animators;
};

// One face of the toggle: a rounded, shaded bar with its text.
class SwitchButton::SwitchBackground : public QWidget
{
    Q_OBJECT

public:
    SwitchBackground(QWidget *parent, bool onFace);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    int textOffset() const { return m_textOffset; }
    void setTextOffset(int offset) { m_textOffset = offset; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_borderEnabled{150, 150, 150};
    QColor m_borderDisabled{150, 150, 150};
    QLinearGradient m_fillEnabled;
    QLinearGradient m_fillDisabled;
    QString m_text;
    QColor m_textColor{255, 255, 255};
    int m_textOffset = 12;
};

// The round knob of the toggle.
class SwitchButton::SwitchCircle : public QWidget
{
    Q_OBJECT

public:
    explicit SwitchCircle(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border{120, 120, 120};
    QRadialGradient m_highlight;
    QLinearGradient m_bodyEnabled;
    QLinearGradient m_bodyDisabled;
};
