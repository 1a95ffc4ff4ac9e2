// The one place where the binding names the effect it carries.
#pragma once

class CPlugIn;

class CVexoPluginFactory {
public:
    // A new effect, owned by the caller.
    static CPlugIn* getVexoPlugIn();
};
