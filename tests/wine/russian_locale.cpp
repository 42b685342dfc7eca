/*
 * Looks for the locale in the list of installed ones and otherwise compiles it into a folder of
 * its own, setting `env` only on success and `why` only on failure.
 */
#include "russian_locale.h"

#include <filesystem>

#include "child.h"

namespace wine_host {

using test_support::RunBounded;
namespace {

constexpr char Name[] = "ru_RU.UTF-8";

bool Installed() {
  std::string all;
  if (RunBounded({"locale", "-a"}, {}, 10000, &all) != 0) return false;
  // The list spells the codeset utf8, unlike Name; the added leading newline lets the first line
  // match as a whole line too.
  return ("\n" + all).find("\nru_RU.utf8\n") != std::string::npos;
}

}  // namespace

bool RussianLocale(const std::string& work, const std::string& log, std::vector<std::string>& env,
                   std::string& why) {
  if (Installed()) {
    env = {std::string("LC_ALL=") + Name};
    return true;
  }
  if (!std::filesystem::exists("/usr/share/i18n/locales/ru_RU")) {
    why = "no ru_RU locale definition: Debian's locales package is not installed";
    return false;
  }
  std::string folder = std::filesystem::absolute(work + "/locales").string();
  std::string made = folder + "/" + Name;
  std::error_code ignored;
  // Cleared first, so that the LC_CTYPE check below does not find an earlier run's file.
  std::filesystem::remove_all(made, ignored);
  std::filesystem::create_directories(folder);
  int code = RunBounded({"localedef", "-i", "ru_RU", "-f", "UTF-8", made}, {}, 60000, nullptr, log);
  if (code != 0 || !std::filesystem::exists(made + "/LC_CTYPE")) {
    why = "localedef could not make " + std::string(Name) + " (see " + log + ")";
    return false;
  }
  env = {"LOCPATH=" + folder, std::string("LC_ALL=") + Name};
  return true;
}

}  // namespace wine_host
