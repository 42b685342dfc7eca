// The Russian locale the Windows programs run in: wine takes the programs'
// code page from the locale, and under a Russian one it is 1251, the code
// page of the demo's text.
#pragma once

#include <string>
#include <vector>

namespace wine_host {

// The environment entries that put a program in ru_RU.UTF-8: the machine's
// own locale when it is installed, else one made under `work` with localedef
// from the definitions of Debian's locales package (no root needed: the
// programs find it through LOCPATH). False, saying why, when neither works.
bool RussianLocale(const std::string& work, const std::string& log, std::vector<std::string>& env,
                   std::string& why);

}  // namespace wine_host
