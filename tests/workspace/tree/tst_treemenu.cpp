/*
 * Opens the tree's context menu on real, shown items and checks which entries it offers, what
 * choosing one does and what is sent to a plugin. The call that opens the menu returns only once
 * the menu has closed, so each test first arms a timer whose callback finds the popup, reads or
 * triggers entries and closes it. Results are passed out through captured locals and checked after
 * the call returns. The last test skips the menu and feeds plugin replies directly to the
 * controller.
 */
#include "plugindispatcher.h"
#include "testmodules.h"
#include "treefixture.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QMenu>

class TestTreeMenu : public QObject
{
    Q_OBJECT

private slots:
    // ---------------------------------------------------------- context menu

    void contextMenuRestrictions_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("source file") << "src/main.s" << false;
        QTest::newRow("build folder") << "build" << true;
        QTest::newRow("inside build") << "build/out.o" << true;
        QTest::newRow("chronos") << "chronos" << true;
    }

    void contextMenuRestrictions()
    {
        QFETCH(QString, clicked);
        QFETCH(bool, restricted);
        Fixture f;
        f.view.show();
        // visualRect gives an empty rectangle for an item in a collapsed folder, so without
        // expanding, the click on src/main.s would miss its row.
        f.view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QMap<QString, bool> enabled;
        bool shown = false;
        // Has to be armed before onContextMenu, since the callback runs inside the menu's own
        // event loop. If no popup is found, shown stays false and the check after the call fails.
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = true;
            // A std::function rather than auto, because the lambda calls itself to descend into
            // submenus. Entries of every level end up in one map keyed by text, submenu titles
            // included.
            std::function<void(QMenu *)> walk = [&](QMenu *m) {
                for (QAction *a : m->actions()) {
                    if (a->isSeparator())
                        continue;
                    enabled.insert(a->text(), a->isEnabled());
                    if (a->menu())
                        walk(a->menu());
                }
            };
            walk(menu);
            // Ends the menu's event loop; onContextMenu does not return before this.
            menu->close();
        });
        f.tree.onContextMenu(f.view.visualRect(f.indexOf(clicked)).center());
        QVERIFY(shown);
        // Exporting the selection stays possible in build and chronos. The submenu title has to
        // stay enabled too, or the entry below it could not be reached.
        QCOMPARE(enabled.value("Exporter la sélection..."), true);
        QCOMPARE(enabled.value("Importer / Exporter"), true);
        // Presence is tested separately because value() returns false for a missing key, which
        // would look like a correctly disabled entry in the restricted rows.
        for (const char *entry :
             {"Nouveau", "Copier", "Renommer", "Supprimer", "Réorganiser les dossiers", "Build",
              "Importer des fichiers...", "Importer un dossier...", "Importer un projet...", "Exporter le projet..."})
            QVERIFY2(enabled.contains(entry) && enabled.value(entry) == !restricted, entry);
        QCOMPARE(enabled.value("Coller"), false); // nothing copied yet
        // No plugin host is set in this test, and the submenu is then left out rather than shown
        // disabled.
        QVERIFY(!enabled.contains("Plugins"));

        // Over empty space there is no menu.
        shown = false;
        f.tree.onContextMenu(QPoint(5, 590));
        QTest::qWait(80);
        QVERIFY(!shown);
    }

    // The chosen entry runs its own operation once the menu has closed.
    void contextMenuEntryRunsItsOperation_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("copy") << "Copier";
        QTest::newRow("reorganise") << "Réorganiser les dossiers";
        QTest::newRow("build") << "Build";
    }
    void contextMenuEntryRunsItsOperation()
    {
        QFETCH(QString, entry);
        Fixture f;
        f.view.show();
        f.view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.select({"src/main.s"});
        f.setCurrent("src/main.s");
        QSignalSpy assembly(&f.tree, &TreeController::requestAssembly);
        bool chosen = false;
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (a->text() == entry) {
                    chosen = true;
                    // Chosen by keyboard as a user would do it, which also closes the menu.
                    // Calling trigger() on the action would leave the menu open and the outer call
                    // waiting.
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        f.tree.onContextMenu(f.view.visualRect(f.indexOf("src/main.s")).center());
        QVERIFY(chosen);
        // The three effects are checked in both directions: for "Copier" the message must appear,
        // while no save and no assembly request may happen. An entry wired to the wrong operation
        // therefore fails twice.
        QCOMPARE(f.general().contains("1 élément(s) copié(s)."), entry == "Copier");
        QCOMPARE(f.ws.savedWith.size(), entry == "Réorganiser les dossiers" ? 1 : 0);
        QCOMPARE(assembly.count(), entry == "Build" ? 1 : 0);
    }

    void pluginEntriesSendAboutTheClickedItem()
    {
        Fixture f;
        zuhost host;
        host.dispatcher = new PluginDispatcher(&host, &host);
        f.ws.pluginHost = &host;
        auto *module = new TestModule("com.test.b", host.bridge, TestModule::Synchronously);
        host.modules.insert(module->moduleId, module);
        auto entry = [&](const QString &id, const QString &name, bool active, bool treeMenu, const QString &type) {
            PluginEntry e;
            e.id = id;
            e.tag = id == "com.test.b" ? "tree.tool" : "other.tag";
            e.name = name;
            e.type = type;
            e.isActive = active;
            e.tree_menu = treeMenu;
            host.catalogue().insert(id, e);
        };
        // The third entry is inserted first, yet the menu is expected to list "Second" before it,
        // so the order does not come from insertion. The inactive plugin and the one without
        // tree_menu must both be missing: an entry needs both flags.
        entry("com.test.c", "Third", true, true, "lua");
        entry("com.test.b", "Second", true, true, "native");
        entry("com.test.a", "Inactive", false, true, "native");
        entry("com.test.d", "Not in the tree", true, false, "python");

        f.view.show();
        f.view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.setCurrent("lib"); // the click, not the current item, decides
        QStringList listed;
        bool pluginsEnabled = false;
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions()) {
                if (a->menu() && a->text() == "Plugins") {
                    pluginsEnabled = a->isEnabled();
                    for (QAction *p : a->menu()->actions()) {
                        listed << p->text();
                        QVERIFY(!p->icon().isNull());
                        // Triggering from code keeps the menu open, so the loop can go on
                        // collecting the remaining names; the close below ends the menu.
                        if (p->text() == "Second")
                            p->trigger();
                    }
                }
            }
            menu->close();
        });
        f.tree.onContextMenu(f.view.visualRect(f.indexOf("src/main.s")).center());
        QCOMPARE(listed, (QStringList{"Second", "Third"}));
        QVERIFY(pluginsEnabled);
        QCOMPARE(module->starts, 1);
        const QVariantMap sent = module->lastPayload.value("data").toMap();
        QCOMPARE(sent.value("request").toString(), QString("runScript"));
        QCOMPARE(sent.value("tag").toString(), QString("ping"));
        QCOMPARE(sent.value("arch").toString(), QString("x86_64"));
        // The id is that of src/main.s, which was clicked, although lib is the current item.
        QCOMPARE(sent.value("uuid").toString(), f.at("src/main.s")->id);
        QCOMPARE(sent.value("name").toString(), QString("main.s"));
        // Retried because the reply may arrive through the event loop after the menu has closed.
        // Just the start of the line is compared, as the transaction id is not known in advance.
        QTRY_VERIFY(f.general().contains("plugin éxecuté : {"));

        // In the build area the whole submenu is disabled.
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (a->menu() && a->text() == "Plugins")
                    pluginsEnabled = a->isEnabled();
            menu->close();
        });
        f.tree.onContextMenu(f.view.visualRect(f.indexOf("build/out.o")).center());
        // The flag was verified as true above, so false has to come from this second menu.
        QVERIFY(!pluginsEnabled);
        // The modules were given the host's bridge, so they are deleted while the host still
        // exists; clearing the map keeps it from holding dangling pointers.
        qDeleteAll(host.modules);
        host.modules.clear();
    }

    void onPluginBackListsThePayload()
    {
        Fixture f;
        // Besides hiding the output, ignoreMessage makes the test fail if a message does not
        // appear, so these lines check that the list is printed in order with its index.
        QTest::ignoreMessage(QtDebugMsg, "Confirmation [0] : a");
        QTest::ignoreMessage(QtDebugMsg, "Confirmation [1] : b");
        QTest::ignoreMessage(QtDebugMsg, "Confirmation [2] : c");
        QVariantMap reply{{"uuid", "{tx}"}, {"payload", QVariantList{"a", "b", "c"}}};
        // The slot is called by name. invokeMethod returns false when no slot with two QVariant
        // parameters exists, and in the same thread the call is direct, so the log can be read at
        // once.
        QVERIFY(
            QMetaObject::invokeMethod(&f.tree, "onPluginBack", Q_ARG(QVariant, reply), Q_ARG(QVariant, QVariant())));
        QVERIFY(f.general().contains("plugin éxecuté : {tx}"));
        // A payload of another type still counts as a run: the log line is written a second time,
        // with no elements listed.
        reply.insert("payload", "not a list");
        QVERIFY(
            QMetaObject::invokeMethod(&f.tree, "onPluginBack", Q_ARG(QVariant, reply), Q_ARG(QVariant, QVariant())));
        QCOMPARE(f.general().count("plugin éxecuté"), 2);
        // A failed or timed-out request also comes back here: nothing ran.
        const QVariantMap failure{{"uuid", "{tx2}"}, {"success", false}, {"error", "Timeout"}};
        QVERIFY(
            QMetaObject::invokeMethod(&f.tree, "onPluginBack", Q_ARG(QVariant, failure), Q_ARG(QVariant, QVariant())));
        QCOMPARE(f.general().count("plugin éxecuté"), 2);
    }
};

QUORLIX_TEST_MAIN(TestTreeMenu)
#include "tst_treemenu.moc"
