// Placeholder until the settings table exists.
#include "host/settings.h"

const SettingRow Settings[] = {{"", SettingEnd, nullptr, 0, nullptr}};

void SetDefaultOptions() {}
void ApplySettingsDefaults(const SettingRow*) {}
int LoadSettings(const char*, const SettingRow*) { return 0; }
int SaveSettings(const char*, const SettingRow*) { return 0; }
char* SplitWords(char*) { return nullptr; }
