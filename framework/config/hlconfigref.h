#pragma once

class HLConfig;

// The configuration an object belongs to (not owned).
class HLConfigRef
{
public:
    explicit HLConfigRef(HLConfig *config)
        : m_config(config)
    { }

    HLConfig *config() const { return m_config; }

private:
    HLConfig *m_config;
};
