// A shared object laid out as a VST 3 bundle that loads fine but is no plug-in: it exports no
// GetPluginFactory.
extern "C" __attribute__((visibility("default"))) int juceHostNotAPlugIn() { return 0; }
