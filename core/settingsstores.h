#pragma once

#include <QLatin1String>

// The two settings stores of the application, named once.
namespace SettingsStores {

// Application state: window, language, start-up choices, plug-in trust.
inline constexpr QLatin1String appOrganisation("quorlix");
inline constexpr QLatin1String appName("quorlix-App");
// The interface language chosen in the menu, in the application store.
inline constexpr QLatin1String languageKey("preferredLanguage");

// The user's working preferences (SettingsController) and the access keys.
inline constexpr QLatin1String envOrganisation("org.quorlix");
inline constexpr QLatin1String envName("quorlixEnv");

} // namespace SettingsStores
