/*
 * Runs the subclass refresh at most one level deep, behind a flag that blocks re-entry.
 */
#include "framework/widgets/hlbaseconfigwidget.h"

HLBaseConfigWidget::HLBaseConfigWidget(QWidget *parent)
    : QWidget(parent)
{ }

void HLBaseConfigWidget::uiUpdate()
{
    if (m_updating)
        return;
    // Clears the flag on every exit from uiUpdate, an exception included.
    struct Guard
    {
        bool &flag;
        explicit Guard(bool &f)
            : flag(f)
        {
            flag = true;
        }
        ~Guard() { flag = false; }
    } guard(m_updating);
    protUiUpdate();
}
