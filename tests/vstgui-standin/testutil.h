// Helpers for the VSTGUI stand-in tests.
#pragma once

#include "vstgui/vstgui.h"
#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace TestUtil {

// A fresh folder under the system's temporary folder, removed with the object.
struct TempDir {
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vstgui-standin-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        path = mkdtemp(buf.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
    std::string path;
};

// Writes a PNG of stacked bands, each band's colour given as 0xRRGGBB.
inline void writeBandsPng(const std::string& path, int width, int bandHeight, const std::vector<uint32_t>& colours)
{
    int height = bandHeight * static_cast<int>(colours.size());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    for (size_t i = 0; i < colours.size(); ++i) {
        uint32_t c = colours[i];
        cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255., ((c >> 8) & 0xFF) / 255., (c & 0xFF) / 255.);
        cairo_rectangle(cr, 0, static_cast<double>(i) * bandHeight, width, bandHeight);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// Records what a control tells its listener.
struct RecordingListener : VSTGUI::IControlListener {
    struct Call {
        char kind; // 'v' value changed, 'b' begin edit, 'e' end edit, 'w' tag will change, 'd' did change
        float value;
        int32_t tag;
    };
    void valueChanged(VSTGUI::CControl* c) override { calls.push_back({'v', c->getValue(), c->getTag()}); }
    void controlBeginEdit(VSTGUI::CControl* c) override { calls.push_back({'b', c->getValue(), c->getTag()}); }
    void controlEndEdit(VSTGUI::CControl* c) override { calls.push_back({'e', c->getValue(), c->getTag()}); }
    void controlTagWillChange(VSTGUI::CControl* c) override { calls.push_back({'w', c->getValue(), c->getTag()}); }
    void controlTagDidChange(VSTGUI::CControl* c) override { calls.push_back({'d', c->getValue(), c->getTag()}); }
    std::string kinds() const
    {
        std::string s;
        for (auto& c : calls)
            s += c.kind;
        return s;
    }
    std::vector<Call> calls;
};

// An editor that records the frame's begin/end edit calls.
struct RecordingEditor : VSTGUI::VSTGUIEditorInterface {
    void beginEdit(int32_t index) override { log += "B" + std::to_string(index) + " "; }
    void endEdit(int32_t index) override { log += "E" + std::to_string(index) + " "; }
    int32_t getKnobMode() const override { return knobMode; }
    bool beforeSizeChange(const VSTGUI::CRect& newSize, const VSTGUI::CRect&) override
    {
        sizeRequests.push_back(newSize);
        return allowResize;
    }
    std::string log;
    int32_t knobMode{-1};
    bool allowResize{true};
    std::vector<VSTGUI::CRect> sizeRequests;
};

} // namespace TestUtil
