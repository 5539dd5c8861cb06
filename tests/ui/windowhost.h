#pragma once

#include "plugindeployment.h"
#include "zuhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

// A host with the bundle's plug-ins deployed into the test's private data
// folder, as the program's first start leaves it.
inline void deployBundlePlugins(zuhost &host)
{
    QCoreApplication::setOrganizationName("quorlix");
    QCoreApplication::setApplicationName("Core");
    const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
    QVERIFY(!bundle.isEmpty());
    QDir(host.pluginRoot()).removeRecursively();
    QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host.pluginRoot()));
    host.loadRegistries();
    host.scanPlugins();
    host.reconcileCatalogue();
}
