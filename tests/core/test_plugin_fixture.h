// A small effect written on the framework for the core tests: one control of every data type,
// a meter, and a record of what the framework told it.
#pragma once

#include "plugin.h"

#include <vector>

// Holds the six arguments of one joystickControlChange call, in the order they were passed.
struct JoystickMix {
    float a, b, c, d, ac, bd;
};

class CTestPlugIn : public CPlugIn {
public:
    // Positions in m_UIControlList, in the order initUI appends the controls; kNumControls is
    // their count, 5.
    enum ListIndex { kInt = 0, kFloat, kDouble, kEnum, kMeter, kNumControls };
    // Control IDs differ from list positions: for example, the float control sits at position 1
    // but has ID 11.
    enum ControlId { kIntId = 10, kFloatId = 11, kDoubleId = 12, kEnumId = 13, kMeterId = 14 };

    // Passing false leaves the control list empty until initUI is called.
    CTestPlugIn(bool bBuildControls = true)
    {
        if (bBuildControls)
            initUI();
    }

    bool userInterfaceChange(int nControlId) override
    {
        // Appends every reported ID in call order, keeping duplicates.
        changes.push_back(nControlId);
        return true;
    }

    bool joystickControlChange(float a, float b, float c, float d, float ac, float bd) override
    {
        mixes.push_back({a, b, c, d, ac, bd});
        return true;
    }

    bool initUI() override
    {
        // A second call returns at once, so controls are never appended twice or the table
        // rebuilt.
        if (m_UIControlList.count() > 0)
            return true;
        auto add = [this](unsigned int uId, unsigned int uType, unsigned int uData, float fLo, float fHi,
                          bool bSmooth) {
            CUICtrl c;
            c.uControlId = uId;
            c.uControlType = uType;
            c.uUserDataType = uData;
            c.fLowLimit = fLo;
            c.fHighLimit = fHi;
            c.bEnableParamSmoothing = bSmooth;
            // The count before appending equals the new control's position: 0 for the int control,
            // 4 for the meter.
            c.nListIndex = m_UIControlList.count();
            // Binds only the pointer that matches the data type; any other type is left without a
            // variable.
            switch (uData) {
            case intData: c.pIntVariable = &m_nInt; break;
            case floatData: c.pFloatVariable = &m_fFloat; break;
            case doubleData: c.pDoubleVariable = &m_dDouble; break;
            case UINTData: c.pUINTVariable = &m_uEnum; break;
            default: break;
            }
            m_UIControlList.append(c);
        };
        add(kIntId, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, intData, 0.0f, 10.0f, true);
        add(kFloatId, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, floatData, 0.0f, 1.0f, true);
        add(kDoubleId, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, doubleData, -1.0f, 1.0f, true);
        add(kEnumId, FILTER_CONTROL_RADIO_SWITCH_VARIABLE, UINTData, 0.0f, 1.0f, false);
        add(kMeterId, FILTER_CONTROL_LED_METER, floatData, 0.0f, 1.0f, false);
        // The float case had bound the meter to m_fFloat; pointing it and pMeterVariable at
        // m_fMeter keeps meter writes away from the float control.
        m_UIControlList.getAt(kMeter)->pFloatVariable = &m_fMeter;
        m_UIControlList.getAt(kMeter)->pMeterVariable = &m_fMeter;
        // Runs after all five appends, so the table ctrl() reads covers every control.
        createControlTable();
        return true;
    }

    // Indexes by list position (a ListIndex), not by control ID.
    CUICtrl* ctrl(int nIndex) { return m_ppControlTable[nIndex]; }

    int m_nInt = 0;
    float m_fFloat = 0.0f;
    double m_dDouble = 0.0;
    unsigned int m_uEnum = 0;
    float m_fMeter = 0.0f;

    std::vector<int> changes;
    std::vector<JoystickMix> mixes;
};
