#pragma once

#include <QScrollArea>

// A vertical scroll area whose background, and that of its contents widget,
// shows through. Neither fills its background; no style sheet does it, since
// a style sheet would put every widget inside under the style-sheet style,
// which makes each of them several times dearer to build and to paint.
class HLVScrollTransparentArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit HLVScrollTransparentArea(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void updateStyleSheet();
};
