#pragma once

#include <QPointer>
#include <QWidget>

class HLComboBox;
class HLConfigChangeSink;
class HLConfigMathWindow;

// Edits the window type of an FFT window configuration with a combo box.
class HLMathWindowConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HLMathWindowConfigWidget(QWidget *parent = nullptr);

    // The edited object (not owned); the combo offers its allowed types.
    void setConfig(HLConfigMathWindow *config);
    // With a sink, changes go to it as one edit instead of to the object.
    void setChangeSink(HLConfigChangeSink *sink) { m_sink = sink; }
    HLComboBox *comboBox() const { return m_combo; }

public slots:
    void setType();
    void uiUpdate();

private:
    void fillCombo();

    HLComboBox *m_combo;
    HLConfigChangeSink *m_sink = nullptr;
    QPointer<HLConfigMathWindow> m_config;
    bool m_updating = false;
};
