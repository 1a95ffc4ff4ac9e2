/*
 * Forward declarations of the VSTGUI classes and structs, so headers can name these types in
 * pointers and references without including their full definitions; only vstguibase.h is pulled
 * in.
 */
#pragma once
#include "vstguibase.h"

namespace VSTGUI {
class CBitmap;
class CButtonState;
class CControl;
class CDrawContext;
class CFrame;
class CKnob;
class CAnimKnob;
class CKickButton;
class COnOffButton;
class COptionMenu;
class CParamDisplay;
class CSlider;
class CTextEdit;
class CTextLabel;
class CView;
class CViewContainer;
class CVSTGUITimer;
class CVuMeter;
class CXYPad;
class CNewFileSelector;
class IControlListener;
class IController;
class IUIDescription;
class UIAttributes;
class UIDescription;
class VSTGUIEditorInterface;
class VST3Editor;
class VST3EditorDelegate;
struct CColor;
struct CPoint;
struct CRect;
struct VstKeyCode;
} // namespace VSTGUI
