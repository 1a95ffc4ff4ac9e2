// A static text and an editable text field that carry a units text, such as "mSec".
//
// setText(const char*) shows the text followed by a space and the units (when there are any),
// as in "250.00 mSec". It is an overload beside VSTGUI's setText(const UTF8String&), not an
// override of it: the texts VSTGUI itself sets (the parameter binding's value text, the UI
// description's title) stay bare, so a field bound to a parameter shows and edits the number
// alone.
#pragma once

#include "vstgui/lib/controls/ctextedit.h"
#include "vstgui/lib/controls/ctextlabel.h"

#include <string>

namespace VSTGUI {

class CTextLabelZk : public CTextLabel {
public:
    CTextLabelZk(const CRect& size, const char* text, CBitmap* background, int style);
    CTextLabelZk(const CTextLabelZk& other);
    ~CTextLabelZk() noexcept override;
    CLASS_METHODS(CTextLabelZk, CTextLabel)

    // The label's text, units included once setText(const char*) has added them.
    const UTF8String& getText() const override;
    using CTextLabel::setText;
    virtual void setText(const char* text);

    // Trims the caller's buffer in place (trimString) and keeps a copy as the units.
    void setUnitsString(char* pUnits);
    const std::string& getUnitsString() const { return m_strUnits; }

    // Cuts trailing spaces, tabs and line feeds off the text in place, keeping at least its
    // first character that is none of them. False (nothing changed) for a text of only those
    // characters, or an empty one.
    static bool trimString(char* pText);

protected:
    std::string m_strUnits;
};

} // namespace VSTGUI

class CTextEditZk : public VSTGUI::CTextEdit {
public:
    CTextEditZk(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, const char* text,
                VSTGUI::CBitmap* background, int style);
    CTextEditZk(const CTextEditZk& other);
    ~CTextEditZk() noexcept override;
    VSTGUI::CView* newCopy() const override { return new CTextEditZk(*this); }

    using VSTGUI::CTextEdit::setText;
    virtual void setText(const char* text);

    void setUnitsString(char* pUnits);
    const std::string& getUnitsString() const { return m_strUnits; }
    static bool trimString(char* pText) { return VSTGUI::CTextLabelZk::trimString(pText); }

protected:
    std::string m_strUnits;
};
