#pragma once

// The lamp of one two-bit module state in a state table cell, kept as the
// condition code of ConditionLedIndicator (0 green, 1 red, 4 off). A value
// the module cannot send leaves the lamp as it was.
class MeasCondLedIndicator
{
public:
    int condition() const { return m_condition; }
    void setCondition(int condition) { m_condition = condition; }
    // 0 green, 1 red, -1 off; any other value changes nothing.
    void setTriState(int state);
    // true red, false green.
    void setBool(bool on) { m_condition = on ? 1 : 0; }

private:
    int m_condition = 4;
};
