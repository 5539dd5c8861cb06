#pragma once

#include <QLatin1String>

// The names a project is made of, each spelled once: the tree's fixed
// entries and the files and folders of the project folder on disk.
namespace ProjectLayout {

// Id (and name) of the tree's root node.
inline constexpr QLatin1String rootId("root");

// System folders directly under the root. The protected-folder rules
// compare these literal names, whatever the settings say.
inline constexpr QLatin1String srcFolder("src");
inline constexpr QLatin1String headersFolder("headers");
inline constexpr QLatin1String chronosFolder("chronos");
inline constexpr QLatin1String buildFolder("build");
inline constexpr QLatin1String templatesFolder("templates");
// The former name of the headers folder, renamed when a project opens.
inline constexpr QLatin1String legacyIncludeFolder("include");

// The project folder on disk.
inline constexpr QLatin1String projectFile(".quorlix_project");
inline constexpr QLatin1String storeFile(".quorlix_store");
inline constexpr QLatin1String storeFolder(".store");
inline constexpr QLatin1String sessionFile("session.quorlix_session");
inline constexpr QLatin1String memoFolder(".memo");
inline constexpr QLatin1String gitFolder(".quorlix_git");
inline constexpr QLatin1String chronosDiskFolder(".quorlix_chronos");
inline constexpr QLatin1String workFolder("Work");
inline constexpr QLatin1String defaultBuildDir(".quorlix_build");
// Suffixes of the copies kept beside the project and tree files.
inline constexpr QLatin1String backupSuffix(".backup");
inline constexpr QLatin1String damagedSuffix(".damaged");

} // namespace ProjectLayout
