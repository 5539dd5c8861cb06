/*
 * Starts and stops a plug-in host for tests: start() deploys the bundle, loads and scans it and
 * adds a dispatcher, and stop() puts the plug-ins to sleep before the host is destroyed.
 */
#pragma once

#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "testhttpserver.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

#include <memory>

// The delivered plug-ins deployed from the bundle into the test's data
// folder, loaded by a real host and reached through the dispatcher.
struct PluginHarness
{
    std::unique_ptr<zuhost> host;

    bool start()
    {
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
        TestHttpServer::clearProxyEnvironment();
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        if (bundle.isEmpty())
            return false;
        host = std::make_unique<zuhost>();
        // Removes the whole plug-in folder so that nothing from an earlier start is scanned; it
        // must be a throwaway folder.
        QDir(host->pluginRoot()).removeRecursively();
        if (!PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host->pluginRoot()))
            return false;
        host->loadRegistries();
        host->scanPlugins();
        host->reconcileCatalogue();
        host->dispatcher = new PluginDispatcher(host.get(), host.get());
        return true;
    }

    // Also works after a failed start(), with or without a host.
    void stop()
    {
        if (host)
            host->sleepAll();
        host.reset();
    }
};
