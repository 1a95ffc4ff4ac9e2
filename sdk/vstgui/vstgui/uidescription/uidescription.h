#pragma once
#include "icontroller.h"
#include "iuidescription.h"
#include "uiattributes.h"
#include "../lib/cresourcedescription.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

class UIViewFactory;

// One element of the description file.
struct UINode
{
	std::string name;
	UIAttributes attributes;
	std::vector<std::unique_ptr<UINode>> children;
};

// A UI description in VSTGUI's XML format: <bitmaps>, <colors>, <control-tags> and
// <template>s of views by class name. Views are built with createView.
class UIDescription : public CBaseObject, public IUIDescription
{
public:
	explicit UIDescription (const CResourceDescription& xmlFile);
	~UIDescription () noexcept override;

	// Reads the file; answers false (and holds nothing) when it is missing or malformed.
	bool parse ();
	// Reads a description held in memory.
	bool parse (const void* data, size_t size);
	bool isParsed () const { return root != nullptr; }
	const std::string& getError () const { return error; }
	const std::string& getFilePath () const { return filePath; }

	// Builds the template's view tree with that controller (null when the template or its
	// class is unknown). The caller owns the view.
	CView* createView (UTF8StringPtr name, IController* controller) const;
	const UIAttributes* getViewAttributes (UTF8StringPtr name) const;
	std::vector<std::string> getTemplateNames () const;

	// IUIDescription
	CBitmap* getBitmap (UTF8StringPtr name) const override;
	bool getColor (UTF8StringPtr name, CColor& color) const override;
	int32_t getTagForName (UTF8StringPtr name) const override;
	IControlListener* getControlListener (UTF8StringPtr name) const override;
	IController* getController () const override { return controller; }
	UTF8StringPtr lookupBitmapName (const CBitmap* bitmap) const override;
	UTF8StringPtr lookupColorName (const CColor& color) const override;
	UTF8StringPtr lookupControlTagName (const int32_t tag) const override;

	static bool parseColor (const std::string& text, CColor& color);

	// Largest nesting of elements accepted in a file.
	static constexpr int kMaxDepth = 64;

protected:
	bool takeTree (std::unique_ptr<UINode> tree);
	CView* createViewFromNode (const UINode& node, int depth) const;
	const UINode* findSection (const char* name) const;

	std::string filePath;
	std::string error;
	std::unique_ptr<UINode> root;
	std::map<std::string, const UINode*> templates;
	std::map<std::string, std::string> bitmapPaths;
	std::map<std::string, CColor> colors;
	std::map<std::string, int32_t> tags;
	mutable std::map<std::string, CBitmap*> bitmaps;
	mutable IController* controller {nullptr};
};

} // namespace VSTGUI
