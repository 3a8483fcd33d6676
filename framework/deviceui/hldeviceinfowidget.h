#pragma once

#include <QWidget>

#include <memory>

class QFormLayout;
class QVBoxLayout;

// The frame of a device identity form: a form layout of shown values, a
// free area below it and a spacer that keeps both at the top.
class HLDeviceInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HLDeviceInfoWidget(QWidget *parent = nullptr);
    ~HLDeviceInfoWidget() override;

protected:
    QFormLayout *paramLayout() const;
    QVBoxLayout *secondLayout() const;

private:
    struct Form;
    std::unique_ptr<Form> m_form;
};
