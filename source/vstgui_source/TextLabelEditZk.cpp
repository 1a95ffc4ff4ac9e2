/*
 * Gives VSTGUI's label and edit field a units suffix. setUnitsString trims the caller's buffer in
 * place and copies it. setText(const char*) stores the bare text, then reads it back and stores it
 * again with the units appended. Both classes share the label's trimString and the withUnits
 * helper.
 */
#include "TextLabelEditZk.h"

#include <cstring>

namespace VSTGUI {

namespace {

// Only these three count; carriage returns and other whitespace stay.
bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The text with its units after it, or the text alone without units.
std::string withUnits(const std::string& text, const std::string& units)
{
    return units.empty() ? text : text + " " + units;
}

} // namespace

bool CTextLabelZk::trimString(char* pText)
{
    if (!pText)
        return false;
    char* pBody = pText;
    // Leading characters are only skipped to find the body; the buffer's start is never moved, so
    // "  ms \t" becomes "  ms".
    while (isTrimmed(*pBody))
        ++pBody;
    if (*pBody == 0)
        return false;
    char* pLast = pBody + std::strlen(pBody) - 1;
    while (pLast > pBody && isTrimmed(*pLast))
        *pLast-- = 0;
    return true;
}

CTextLabelZk::CTextLabelZk(const CRect& size, const char* text, CBitmap* background, int style)
    : CTextLabel(size, text, background, style)
{
}

CTextLabelZk::CTextLabelZk(const CTextLabelZk& other) : CTextLabel(other), m_strUnits(other.m_strUnits) {}

CTextLabelZk::~CTextLabelZk() noexcept = default;

const UTF8String& CTextLabelZk::getText() const { return CTextLabel::getText(); }

void CTextLabelZk::setText(const char* text)
{
    CTextLabel::setText(UTF8String(text));
    // With units "mSec", "250.00" ends as "250.00 mSec"; without units the first set is the only
    // one.
    if (!m_strUnits.empty())
        CTextLabel::setText(UTF8String(withUnits(getText().getString(), m_strUnits)));
}

void CTextLabelZk::setUnitsString(char* pUnits)
{
    trimString(pUnits);
    // A null buffer leaves the units empty, so setText then adds nothing.
    m_strUnits = pUnits ? pUnits : "";
}

} // namespace VSTGUI

CTextEditZk::CTextEditZk(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, const char* text,
                         VSTGUI::CBitmap* background, int style)
    : VSTGUI::CTextEdit(size, listener, tag, text, background, style)
{
}

// A copy shows the same units as its original.
CTextEditZk::CTextEditZk(const CTextEditZk& other) : VSTGUI::CTextEdit(other), m_strUnits(other.m_strUnits) {}

CTextEditZk::~CTextEditZk() noexcept = default;

void CTextEditZk::setText(const char* text)
{
    VSTGUI::CTextEdit::setText(VSTGUI::UTF8String(text));
    if (!m_strUnits.empty())
        VSTGUI::CTextEdit::setText(VSTGUI::UTF8String(VSTGUI::withUnits(getText().getString(), m_strUnits)));
}

void CTextEditZk::setUnitsString(char* pUnits)
{
    VSTGUI::CTextLabelZk::trimString(pUnits);
    m_strUnits = pUnits ? pUnits : "";
}
