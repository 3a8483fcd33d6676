/*
 * Builds the empty frame that device information forms fill: a vertical layout holding a form
 * layout for labelled values, a second vertical layout below it, and an expanding spacer at the
 * bottom that keeps both pressed to the top. Subclasses reach the two inner layouts through
 * paramLayout() and secondLayout() and add their rows after this constructor has run.
 */
#include "framework/deviceui/hldeviceinfowidget.h"

#include <QFormLayout>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

struct HLDeviceInfoWidget::Form
{
    QVBoxLayout *verticalLayout = nullptr;
    QFormLayout *paramLout = nullptr;
    QVBoxLayout *secondLout = nullptr;
};

HLDeviceInfoWidget::HLDeviceInfoWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("HLDeviceInfoWidget"));
    resize(214, 292);
    setWindowTitle(QString());
    m_form->verticalLayout = new QVBoxLayout(this);
    m_form->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Side margins follow the style, while top and bottom are a fixed 3 pixels.
    m_form->verticalLayout->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 3,
                                               style()->pixelMetric(QStyle::PM_LayoutRightMargin),
                                               3);
    m_form->paramLout = new QFormLayout();
    m_form->paramLout->setObjectName(QStringLiteral("paramLout"));
    m_form->verticalLayout->addLayout(m_form->paramLout);
    m_form->secondLout = new QVBoxLayout();
    m_form->secondLout->setObjectName(QStringLiteral("secondLout"));
    m_form->verticalLayout->addLayout(m_form->secondLout);
    m_form->verticalLayout->addItem(
            new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

HLDeviceInfoWidget::~HLDeviceInfoWidget() = default;

QFormLayout *HLDeviceInfoWidget::paramLayout() const
{
    return m_form->paramLout;
}

QVBoxLayout *HLDeviceInfoWidget::secondLayout() const
{
    return m_form->secondLout;
}
