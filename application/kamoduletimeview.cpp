/*
 * Shows a module's local time and the master time of its last time stamp in two read-only lines,
 * with a lamp for how its clock is synchronised. setTask connects the poll task's clock-id and
 * module-state signals and resets the view. updateModuleClkId keeps the module's own clock id;
 * updateModuleState compares it with the time stamp's clock id to tell whether the module follows
 * another clock, and prints it in the local line. The lamp holds an integer condition that
 * setStatus turns into a tooltip and accessible name through statusText; retranslateUi reapplies
 * the current condition so those texts change language. Both lines are widened to sample texts on
 * construction, on translation and on font or style change.
 */
#include "application/kamoduletimeview.h"

#include "application/kadevicepolltask.h"
#include "controls/conditionledindicator.h"

#include "measurement/module/clockidtext.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/katimeclockid.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>

using namespace TkMeas;

namespace {

// A field widget of the form with its one-row layout.
QHBoxLayout *addField(QFormLayout *form, QLabel *label, const QString &widgetName,
                      const QString &layoutName)
{
    // Made without a parent; addRow reparents it into the form's widget.
    auto *field = new QWidget;
    field->setObjectName(widgetName);
    auto *layout = new QHBoxLayout(field);
    layout->setObjectName(layoutName);
    layout->setContentsMargins(0, 0, 0, 0);
    form->addRow(label, field);
    return layout;
}

} // namespace

// The line edits and the lamp start without a parent and are reparented when added to their field
// layouts.
KaModuleTimeView::KaModuleTimeView(QWidget *parent)
    : HLBaseWidget(parent)
    , m_localLabel(new QLabel(this))
    , m_masterLabel(new QLabel(this))
    , m_localTime(new QLineEdit)
    , m_masterTime(new QLineEdit)
    , m_statusLed(new ConditionLedIndicator)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KaModuleTimeView"));
    resize(400, 56);
    auto *form = new QFormLayout(this);
    form->setObjectName(QStringLiteral("formLayout"));
    form->setContentsMargins(0, 0, 0, 0);
    m_localLabel->setObjectName(QStringLiteral("label"));
    m_masterLabel->setObjectName(QStringLiteral("label_2"));

    QHBoxLayout *local = addField(form, m_localLabel, QStringLiteral("widget"),
                                  QStringLiteral("horizontalLayout"));
    m_localTime->setObjectName(QStringLiteral("localTime"));
    m_localTime->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Both lines show what the module reports; nothing typed there goes anywhere.
    m_localTime->setReadOnly(true);
    local->addWidget(m_localTime);

    QHBoxLayout *master = addField(form, m_masterLabel, QStringLiteral("widget_2"),
                                   QStringLiteral("horizontalLayout_2"));
    m_masterTime->setObjectName(QStringLiteral("masterTime"));
    m_masterTime->setReadOnly(true);
    master->addWidget(m_masterTime);
    m_statusLed->setObjectName(QStringLiteral("statusLed"));
    m_statusLed->setEnabled(false);
    master->addWidget(m_statusLed);
    // Sets the labels, fits both lines and gives the lamp its tooltip for its current condition.
    retranslateUi();
}

void KaModuleTimeView::setTask(KaDevicePollTask *task)
{
    retranslateUi();
    connect(task, &KaDevicePollTask::moduleClockIdUpdated, this,
            &KaModuleTimeView::updateModuleClkId);
    connect(task, &KaDevicePollTask::moduleStateUpdated, this,
            &KaModuleTimeView::updateModuleState);
    // Old text, the lamp and the known clock id are reset so nothing from before this task is
    // shown; condition 4 falls to statusText's default, "No data".
    m_localTime->clear();
    m_masterTime->clear();
    setStatus(4);
    m_localClockId.clear();
}

QString KaModuleTimeView::secondsText(quint64 seconds)
{
    // 3725 s gives 1, 125/60 = 2 and 5: "01:02:05"; 90000 s gives "25:00:00", and a three-digit
    // hour count simply widens the first field.
    return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
            .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void KaModuleTimeView::updateModuleClkId(QSharedPointer<KaTimeClockId> clkid)
{
    // A null record is ignored and the last known id stays.
    if (clkid && clkid->id() != m_localClockId)
        m_localClockId = clkid->id();
}

void KaModuleTimeView::updateModuleState(QSharedPointer<KaModuleState> state)
{
    if (!state)
        return;
    const KaTimeStamp &ts = state->moduleTime;
    // True only for a present stamp taken from a clock other than the module's own.
    const bool otherClock = ts.present && ts.clockId != m_localClockId;

    // The deviation is added only when following another clock, formatted in the user's locale
    // with two decimals, so 1.254 reads "1.25" or "1,25".
    if (state->extValid) {
        QString text = QStringLiteral("%1 (ID = %2)")
                               .arg(secondsText(state->masterTimeSec), clockIdText(m_localClockId));
        if (otherClock)
            text += QStringLiteral(", df=%1 ppm")
                            .arg(QLocale().toString(state->freqDeviationPpm, 'f', 2));
        m_localTime->setText(text);
        // A text longer than the field then shows its beginning, not its end.
        m_localTime->setCursorPosition(0);
    } else {
        m_localTime->clear();
    }

    // Without a stamp there is no master time; condition 1 shows the lamp for no time stamp.
    if (!ts.present) {
        m_masterTime->clear();
        setStatus(1);
        return;
    }
    // An absolute stamp is shown in local time as "hh:mm:ss dd.MM.yyyy" with condition 0.
    if (ts.absolute) {
        setStatus(0);
        m_masterTime->setText(QStringLiteral("%1 (ID = %2)")
                                      .arg(ts.dateTime.toLocalTime().toString(
                                                   QStringLiteral("hh:mm:ss dd.MM.yyyy")),
                                           clockIdText(ts.clockId)));
    } else {
        // A relative stamp shows its second count: condition 3 when from another clock, else 2.
        setStatus(otherClock ? 3 : 2);
        m_masterTime->setText(
                QStringLiteral("%1 (ID = %2)")
                        .arg(secondsText(quint64(ts.seconds)), clockIdText(ts.clockId)));
    }
    m_masterTime->setCursorPosition(0);
}

void KaModuleTimeView::setStatus(int condition)
{
    // The tooltip and accessible name always describe the condition just set.
    m_statusLed->setCondition(condition);
    const QString text = statusText(condition);
    m_statusLed->setToolTip(text);
    m_statusLed->setAccessibleName(text);
}

QString KaModuleTimeView::statusText(int condition)
{
    // Conditions 0 to 3 have their own text; any other value, such as 4 from setTask, reads "No
    // data".
    switch (condition) {
    case 0:
        return tr("Absolute time is valid");
    case 1:
        return tr("The module reports no time stamp");
    case 2:
        return tr("The module runs on its own clock without absolute time");
    case 3:
        return tr("The module follows another clock without absolute time");
    default:
        return tr("No data");
    }
}

void KaModuleTimeView::changeEvent(QEvent *event)
{
    HLBaseWidget::changeEvent(event);
    // Both change the pixel width of the sample texts, so the lines are refitted.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitLines();
}

// Both lines wide enough for the longest text they show, so that the column
// is laid out wide enough and nothing hides behind the edge.
void KaModuleTimeView::fitLines()
{
    // The minimum width is the widest sample's advance plus 2 pixels each side, passed through the
    // style's sizeFromContents so frame and padding are added as the style draws them.
    const auto fit = [](QLineEdit *line, const QString &widest) {
        QStyleOptionFrame option;
        option.initFrom(line);
        option.lineWidth = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line);
        const QSize text(line->fontMetrics().horizontalAdvance(widest) + 2 * 2,
                         line->fontMetrics().height());
        line->setMinimumWidth(
                line->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, line).width());
    };
    // Each digit is written as "0", with a three-digit hour field and a signed three-digit
    // deviation.
    fit(m_localTime, QStringLiteral("000:00:00 (ID = 0011223344556677), df=-000.00 ppm"));
    fit(m_masterTime, QStringLiteral("00:00:00 00.00.0000 (ID = 0011223344556677)"));
}

void KaModuleTimeView::retranslateUi()
{
    fitLines();
    m_localLabel->setText(tr("Local"));
    m_masterLabel->setText(tr("Master"));
    // Reapplying the current condition retranslates the lamp's tooltip and accessible name.
    setStatus(m_statusLed->condition());
}
