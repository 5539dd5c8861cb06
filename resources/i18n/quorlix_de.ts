<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="fr">
<context>
    <name>AsmSearchPanel</name>
    <message>
        <source>Rechercher...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Remplacer par...</source>
        <translation>Ersetzen durch...</translation>
    </message>
</context>
<context>
    <name>BinaryAnalyzer</name>
    <message>
        <source>Fichier trop volumineux pour l&apos;analyse (plus de %1 Mo) : %2</source>
        <translation>Datei zu groß für die Analyse (mehr als %1 MB): %2</translation>
    </message>
    <message>
        <source>Analyse du fichier interrompue : %1</source>
        <translation>Analyse der Datei abgebrochen: %1</translation>
    </message>
    <message>
        <source>%1 noms C++ affichés tels quels : leur forme lisible dépasse %2 Ko ou le budget du fichier.</source>
        <translation>%1 C++-Namen unverändert angezeigt: ihre lesbare Form überschreitet %2 KB oder das Budget der Datei.</translation>
    </message>
</context>
<context>
    <name>BuildController</name>
    <message>
        <source>Aucun fichier ASM a assembler.</source>
        <translation>Keine ASM-Datei zum Assemblieren.</translation>
    </message>
    <message>
        <source>Lancement du build complet...</source>
        <translation>Vollständiger Build wird gestartet...</translation>
    </message>
    <message>
        <source>Format de fichier invalide pour l&apos;assemblage : %1</source>
        <translation>Ungültiges Dateiformat zum Assemblieren: %1</translation>
    </message>
    <message>
        <source>Dossier de build refusé : %1</source>
        <translation>Build-Ordner abgelehnt: %1</translation>
    </message>
    <message>
        <source>En-tête ignoré, nom refusé : %1</source>
        <translation>Header übersprungen, Name abgelehnt: %1</translation>
    </message>
    <message>
        <source>Deux sources produisent le même objet %1 : seul le dernier sera lié.</source>
        <translation>Zwei Quellen erzeugen dasselbe Objekt %1: Nur das letzte wird gelinkt.</translation>
    </message>
    <message>
        <source>Source refusée par le stockage : %1</source>
        <translation>Quelle vom Speicher abgelehnt: %1</translation>
    </message>
    <message>
        <source>L&apos;outil &apos;%1&apos; est introuvable sur ce système. Assurez-vous qu&apos;il est installé et présent dans votre variable d&apos;environnement PATH.</source>
        <translation>Das Werkzeug &apos;%1&apos; wurde auf diesem System nicht gefunden. Stellen Sie sicher, dass es installiert ist und in Ihrer Umgebungsvariable PATH steht.</translation>
    </message>
    <message>
        <source>Assemblage (%1) : %2</source>
        <translation>Assemblieren (%1): %2</translation>
    </message>
    <message>
        <source>Aucun fichier objet a linker.</source>
        <translation>Keine Objektdatei zum Linken.</translation>
    </message>
    <message>
        <source>Nom de projet refusé : %1</source>
        <translation>Projektname abgelehnt: %1</translation>
    </message>
    <message>
        <source>L&apos;outil d&apos;archivage est introuvable : %1</source>
        <translation>Archivierer nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Archivage Statique : %1</source>
        <translation>Statisches Archiv: %1</translation>
    </message>
    <message>
        <source>[DEBUG LINK] %1 %2 </source>
        <translation>[DEBUG LINK] %1 %2 </translation>
    </message>
    <message>
        <source>Liaison (%1) : %2</source>
        <translation>Linken (%1): %2</translation>
    </message>
    <message>
        <source>Linker introuvable : %1</source>
        <translation>Linker nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Bibliothèque introuvable : %1</source>
        <translation>Bibliothek nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Pas de bibliothèque C pour la cible %1 sur ce système : liaison sans elle (-nostdlib). Les fonctions d&apos;aide comme __aeabi_uidiv manquent alors, comme pour un firmware Bare Metal.</source>
        <translation>Keine C-Bibliothek für das Ziel %1 auf diesem System: Es wird ohne sie gelinkt (-nostdlib). Hilfsfunktionen wie __aeabi_uidiv fehlen dann, wie bei einer Bare-Metal-Firmware.</translation>
    </message>
    <message>
        <source>Echec de l&apos;etape actuelle. Build interrompu.</source>
        <translation>Der aktuelle Schritt ist fehlgeschlagen. Build abgebrochen.</translation>
    </message>
    <message>
        <source>L&apos;outil s&apos;est terminé sans produire %1.</source>
        <translation>Das Werkzeug wurde beendet, ohne %1 zu erzeugen.</translation>
    </message>
    <message>
        <source>Build termine : %1</source>
        <translation>Build beendet: %1</translation>
    </message>
    <message>
        <source>Impossible de lancer &apos;%1&apos;. Vérifiez l&apos;installation et le PATH.</source>
        <translation>&apos;%1&apos; kann nicht gestartet werden. Prüfen Sie die Installation und den PATH.</translation>
    </message>
    <message>
        <source>Build interrompu : le projet a été fermé.</source>
        <translation>Build abgebrochen: Das Projekt wurde geschlossen.</translation>
    </message>
    <message>
        <source>Le point d&apos;entrée %1 n&apos;est défini par aucun objet : liaison avec _start.</source>
        <translation>Der Einstiegspunkt %1 ist in keinem Objekt definiert: Linken mit _start.</translation>
    </message>
    <message>
        <source>Pas de bibliothèque C pour la cible %1 sur ce système : liaison statique sans elle (-static -nostdlib), le programme fournit son propre _start.</source>
        <translation>Keine C-Bibliothek für das Ziel %1 auf diesem System: statisches Linken ohne sie (-static -nostdlib); das Programm bringt sein eigenes _start mit.</translation>
    </message>
    <message>
        <source>Bibliothèque C ou bibliothèque introuvable pour la cible : installez-la, ou, si le programme fournit son propre _start, ajoutez -nostdlib -static aux Drapeaux Linker (Propriétés du projet, onglet Liaison).</source>
        <translation>C-Bibliothek oder Bibliothek für das Ziel nicht gefunden: installieren Sie sie oder, falls das Programm sein eigenes _start mitbringt, fügen Sie -nostdlib -static zu den Linker-Optionen hinzu (Projekteigenschaften, Reiter Linken).</translation>
    </message>
</context>
<context>
    <name>DialogManager</name>
    <message>
        <source>Enregistrer</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DocumentationWidget</name>
    <message>
        <source>Chargement de la documentation...</source>
        <translation>Dokumentation wird geladen...</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Dokumentation</translation>
    </message>
    <message>
        <source>v0.9</source>
        <translation>v0.9</translation>
    </message>
</context>
<context>
    <name>EditorController</name>
    <message>
        <source>Structure sauvegardée après déplacement multiple.</source>
        <translation>Struktur nach dem Verschieben mehrerer Elemente gespeichert.</translation>
    </message>
    <message>
        <source>Notes de conversion...</source>
        <translation>Konvertierungsnotizen...</translation>
    </message>
    <message>
        <source> MÉMO</source>
        <translation> NOTIZ</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement de %1 : le fichier n&apos;a pas pu être écrit.</source>
        <translation>Speichern von %1 fehlgeschlagen: Die Datei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement du mémo de %1 : le fichier mémo n&apos;a pas pu être écrit.</source>
        <translation>Speichern der Notiz zu %1 fehlgeschlagen: Die Notizdatei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Onglet fermé : %1</source>
        <translation>Tab geschlossen: %1</translation>
    </message>
    <message>
        <source>Fichier non enregistré</source>
        <translation>Nicht gespeicherte Datei</translation>
    </message>
    <message>
        <source>Ce fichier a été modifié.
Voulez-vous enregistrer les modifications ?</source>
        <translation>Diese Datei wurde geändert.
Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>Fichiers non enregistrés</source>
        <translation>Nicht gespeicherte Dateien</translation>
    </message>
    <message>
        <source>Des fichiers ont été modifiés.
Voulez-vous les enregistrer avant de continuer ?</source>
        <translation>Einige Dateien wurden geändert.
Möchten Sie sie vor dem Fortfahren speichern?</translation>
    </message>
    <message>
        <source>Exécuter : aucun fichier ouvert.</source>
        <translation>Ausführen: keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>Exécuter : éditeur ASM introuvable dans l&apos;onglet.</source>
        <translation>Ausführen: kein ASM-Editor im Tab gefunden.</translation>
    </message>
    <message>
        <source>Erreur système : Impossible de récupérer le storeId.</source>
        <translation>Systemfehler: storeId kann nicht ermittelt werden.</translation>
    </message>
    <message>
        <source>Rechercher...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Remplacer...</source>
        <translation>Ersetzen...</translation>
    </message>
    <message>
        <source>Formater le code</source>
        <translation>Code formatieren</translation>
    </message>
    <message>
        <source>Cacher le mémo</source>
        <translation>Notiz ausblenden</translation>
    </message>
    <message>
        <source>Afficher le mémo</source>
        <translation>Notiz anzeigen</translation>
    </message>
    <message>
        <source>Effacer le mémo</source>
        <translation>Notiz leeren</translation>
    </message>
    <message>
        <source>Supprimer le mémo</source>
        <translation>Notiz löschen</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer le fichier mémo associé ?</source>
        <translation>Möchten Sie die zugehörige Notizdatei wirklich löschen?</translation>
    </message>
    <message>
        <source>!!! ABORT: ProjectController est NULL</source>
        <translation>!!! ABORT: ProjectController ist NULL</translation>
    </message>
    <message>
        <source>RESULTAT FINAL : Symbole introuvable partout.</source>
        <translation>ENDERGEBNIS: Symbol nirgends gefunden.</translation>
    </message>
</context>
<context>
    <name>ExecutionController</name>
    <message>
        <source>⚠️ CRITIQUE : Déséquilibre de la pile détecté ! Le pointeur SP n&apos;est pas revenu à sa position initiale.</source>
        <translation>⚠️ KRITISCH: Stack-Ungleichgewicht erkannt! Der SP ist nicht an seine Ausgangsposition zurückgekehrt.</translation>
    </message>
    <message>
        <source>Pile : Équilibrée (SP correctement restauré).</source>
        <translation>Stack: ausgeglichen (SP korrekt wiederhergestellt).</translation>
    </message>
    <message>
        <source>ABI : Convention d&apos;appel respectée (Registres préservés).</source>
        <translation>ABI: Aufrufkonvention eingehalten (Register erhalten).</translation>
    </message>
    <message>
        <source>⚠️ CRITIQUE : Violation ABI sur %1 (non restaurés).</source>
        <translation>⚠️ KRITISCH: ABI-Verletzung bei %1 (nicht wiederhergestellt).</translation>
    </message>
    <message>
        <source>⚠️ CRITIQUE : La pile (SP) n&apos;est pas alignée sur 16 octets !</source>
        <translation>⚠️ KRITISCH: Der Stack (SP) ist nicht auf 16 Bytes ausgerichtet!</translation>
    </message>
    <message>
        <source>Execution annulee : echec de l&apos;assemblage.</source>
        <translation>Ausführung abgebrochen: Assemblieren fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Format de fichier invalide ou non supporté.</source>
        <translation>Ungültiges oder nicht unterstütztes Dateiformat.</translation>
    </message>
    <message>
        <source>Analyse du binaire : %1</source>
        <translation>Analyse der Binärdatei: %1</translation>
    </message>
    <message>
        <source>Aucun symbole valide pour l&apos;exécution.</source>
        <translation>Kein gültiges Symbol zur Ausführung.</translation>
    </message>
    <message>
        <source>Mode Auto : symbole &apos;%1&apos; détecté (Score max).</source>
        <translation>Automatikmodus: Symbol &apos;%1&apos; erkannt (höchste Punktzahl).</translation>
    </message>
    <message>
        <source>Watchdog disabled</source>
        <translation>Watchdog deaktiviert</translation>
    </message>
    <message>
        <source>Watchdog enabled: %1ms limit.</source>
        <translation>Watchdog aktiviert: Grenze %1 ms.</translation>
    </message>
    <message>
        <source>Exécution isolée (Sandbox active).</source>
        <translation>Isolierte Ausführung (Sandbox aktiv).</translation>
    </message>
    <message>
        <source>ERREUR : Runner introuvable ! %1</source>
        <translation>FEHLER: Runner nicht gefunden! %1</translation>
    </message>
    <message>
        <source>[Runner] Arguments : %1</source>
        <translation>[Runner] Argumente: %1</translation>
    </message>
    <message>
        <source>ERREUR : Runner introuvable ! Assurez-vous qu&apos;il est dans : %1</source>
        <translation>FEHLER: Runner nicht gefunden! Stellen Sie sicher, dass er hier liegt: %1</translation>
    </message>
    <message>
        <source>Programme introuvable ou illisible : %1</source>
        <translation>Programm nicht gefunden oder nicht lesbar: %1</translation>
    </message>
    <message>
        <source>Impossible de lancer le runner : %1</source>
        <translation>Der Runner kann nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>Execution limit exceeded: Runner process terminated.</source>
        <translation>Ausführungsgrenze überschritten: Runner-Prozess beendet.</translation>
    </message>
    <message>
        <source>⚠️ Force Kill : Le processus met du temps à libérer les ressources.</source>
        <translation>⚠️ Zwangsbeendigung: Der Prozess gibt seine Ressourcen nur langsam frei.</translation>
    </message>
    <message>
        <source>⚠️ SÉCURITÉ : Spam détecté (&gt;20Ko). Exécution stoppée net.</source>
        <translation>⚠️ SICHERHEIT: Ausgabeflut erkannt (&gt;20 KB). Ausführung gestoppt.</translation>
    </message>
    <message>
        <source>Le programme s&apos;est terminé avec le code : %1</source>
        <translation>Das Programm endete mit dem Code: %1</translation>
    </message>
    <message>
        <source>Exécution terminée avec succès.</source>
        <translation>Ausführung erfolgreich beendet.</translation>
    </message>
    <message>
        <source>CRASH DETECTED: %1 [Dylib Addr: 0x%2]</source>
        <translation>ABSTURZ ERKANNT: %1 [Dylib-Adr.: 0x%2]</translation>
    </message>
    <message>
        <source>Exécution annulée : le build a été refusé.</source>
        <translation>Ausführung abgebrochen: der Build wurde abgelehnt.</translation>
    </message>
    <message>
        <source>Dossier d&apos;exécution refusé : %1</source>
        <translation>Ausführungsordner abgelehnt: %1</translation>
    </message>
</context>
<context>
    <name>InspectionFooter</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Page ../..</source>
        <translation>Seite ../..</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Build</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>QUORLIX - AArch64 Assembly Development Environment</source>
        <translation>QUORLIX - Entwicklungsumgebung für AArch64-Assembler</translation>
    </message>
    <message>
        <source>Contrat de Licence QUORLIX</source>
        <translation>QUORLIX-Lizenzvertrag</translation>
    </message>
    <message>
        <source>LICENCE D’UTILISATION</source>
        <translation>NUTZUNGSLIZENZ</translation>
    </message>
    <message>
        <source>J&apos;accepte les conditions et je lance QUORLIX</source>
        <translation>Ich akzeptiere die Bedingungen und starte QUORLIX</translation>
    </message>
    <message>
        <source>À propos de QUORLIX</source>
        <translation>Über QUORLIX</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>QUORLIX</source>
        <translation>QUORLIX</translation>
    </message>
    <message>
        <source>Système</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation>Kompilierung</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Langues</source>
        <translation>Sprachen</translation>
    </message>
    <message>
        <source>ADD</source>
        <translation>ADD</translation>
    </message>
    <message>
        <source>DATA</source>
        <translation>DATA</translation>
    </message>
    <message>
        <source>ASCII</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <source>Segments</source>
        <translation>Segmente</translation>
    </message>
    <message>
        <source>Syntax</source>
        <translation>Syntax</translation>
    </message>
    <message>
        <source>OPC</source>
        <translation>OPC</translation>
    </message>
    <message>
        <source>INS</source>
        <translation>INS</translation>
    </message>
    <message>
        <source>OPE</source>
        <translation>OPE</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>SYMBOLS</source>
        <translation>SYMBOLS</translation>
    </message>
    <message>
        <source>ADDR</source>
        <translation>ADDR</translation>
    </message>
    <message>
        <source>VIEW</source>
        <translation>VIEW</translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation>TYPE</translation>
    </message>
    <message>
        <source>SECTION</source>
        <translation>SECTION</translation>
    </message>
    <message>
        <source>Références</source>
        <translation>Verweise</translation>
    </message>
    <message>
        <source>Prêt</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Alle speichern</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Build Project</source>
        <translation>Projekt erstellen</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Clean Build</source>
        <translation>Build bereinigen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Dokumentation</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Projekt schließen</translation>
    </message>
    <message>
        <source>Meta+W</source>
        <translation>Meta+W</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Bereinigen</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>Anglais</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Espagnol</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Allemand</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Réinitialiser la disposition</source>
        <translation>Anordnung zurücksetzen</translation>
    </message>
    <message>
        <source>Exporter</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Tout replier</source>
        <translation>Alle einklappen</translation>
    </message>
    <message>
        <source>Nouveau Fichier</source>
        <translation>Neue Datei</translation>
    </message>
    <message>
        <source>Nouveau Dossier</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Filtrer les résultats...</source>
        <translation>Ergebnisse filtern...</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Snapshot : décris ton changement...</source>
        <translation>Snapshot: beschreibe deine Änderung...</translation>
    </message>
    <message>
        <source>Registers</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Explorer</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Assembly</source>
        <translation>Assembler</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>%1 Fichiers | %2 Dossiers</source>
        <translation>%1 Dateien | %2 Ordner</translation>
    </message>
    <message>
        <source>Projet fermé : </source>
        <translation>Projekt geschlossen: </translation>
    </message>
    <message>
        <source>Mode Custom : L&apos;architecture sélectionnée est purement indicative</source>
        <translation>Benutzerdefinierter Modus: Die gewählte Architektur ist nur ein Hinweis</translation>
    </message>
    <message>
        <source>Assemblage terminé</source>
        <translation>Assemblierung abgeschlossen</translation>
    </message>
    <message>
        <source>Échec assemblage</source>
        <translation>Assemblierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Debugger prêt : %1 segment(s) chargé(s) | %2 bits | page : %3 </source>
        <translation>Debugger bereit: %1 Segment(e) geladen | %2 Bit | Seite: %3 </translation>
    </message>
    <message>
        <source>Source introuvable pour &apos;</source>
        <translation>Keine Quelle gefunden für &apos;</translation>
    </message>
    <message>
        <source>&apos;. Le symbole est peut-être externe.</source>
        <translation>&apos;. Das Symbol ist vielleicht extern.</translation>
    </message>
    <message>
        <source>Aucun projet ouvert pour le commit.</source>
        <translation>Kein Projekt für den Commit geöffnet.</translation>
    </message>
    <message>
        <source>Snapshot Git créé : %1</source>
        <translation>Git-Snapshot erstellt: %1</translation>
    </message>
    <message>
        <source>Nouveau projet</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>Échec de la création du projet. Veuillez réessayer.</source>
        <translation>Das Projekt konnte nicht erstellt werden. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Ouvrir un projet</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Ce projet n’existe plus 
%1 </source>
        <translation>Dieses Projekt existiert nicht mehr 
%1 </translation>
    </message>
    <message>
        <source>Projet récent</source>
        <translation>Letztes Projekt</translation>
    </message>
    <message>
        <source>Fermer le projet</source>
        <translation>Projekt schließen</translation>
    </message>
    <message>
        <source>Aucun projet ouvert.</source>
        <translation>Kein Projekt geöffnet.</translation>
    </message>
    <message>
        <source>Propriétés du projet mises à jour.</source>
        <translation>Projekteigenschaften aktualisiert.</translation>
    </message>
    <message>
        <source>Exécuter : aucun fichier valide ouvert.</source>
        <translation>Ausführen: keine gültige Datei geöffnet.</translation>
    </message>
    <message>
        <source>%1 : Aucun résultat trouvé</source>
        <translation>%1: kein Ergebnis gefunden</translation>
    </message>
    <message>
        <source>%1 : %2 occurrence(s) trouvée(s) dans %3 fichier(s)</source>
        <translation>%1: %2 Vorkommen in %3 Datei(en) gefunden</translation>
    </message>
    <message>
        <source>Cacher le mémo</source>
        <translation>Notiz ausblenden</translation>
    </message>
    <message>
        <source>Afficher le mémo</source>
        <translation>Notiz einblenden</translation>
    </message>
    <message>
        <source>Effacer le mémo</source>
        <translation>Notiz löschen</translation>
    </message>
    <message>
        <source>   Nouveau projet  Ctrl + N
 Ouvrir un projet  Ctrl + O
      Enregistrer  Ctrl + S
 Tout enregistrer  Ctrl + Shift + S
          Quitter  Ctrl + Q</source>
        <translation>   Neues Projekt  Ctrl + N
  Projekt öffnen  Ctrl + O
       Speichern  Ctrl + S
 Alles speichern  Ctrl + Shift + S
         Beenden  Ctrl + Q</translation>
    </message>
    <message>
        <source>Aucun symbole disponible.</source>
        <translation>Kein Symbol verfügbar.</translation>
    </message>
    <message>
        <source>Exporter la table des symboles (Listing complet)</source>
        <translation>Symboltabelle exportieren (vollständige Liste)</translation>
    </message>
    <message>
        <source>Fichier Texte (*.txt)</source>
        <translation>Textdatei (*.txt)</translation>
    </message>
    <message>
        <source>QUORLIX n&apos;a pas pu être relancé : %1</source>
        <translation>QUORLIX konnte nicht neu gestartet werden: %1</translation>
    </message>
    <message>
        <source>La langue choisie s&apos;appliquera au prochain démarrage.</source>
        <translation>Die gewählte Sprache gilt ab dem nächsten Start.</translation>
    </message>
    <message>
        <source>Changement de langue</source>
        <translation>Sprachwechsel</translation>
    </message>
    <message>
        <source>L&apos;application doit redémarrer pour appliquer les changements.</source>
        <translation>Die Anwendung muss neu starten, um die Änderungen zu übernehmen.</translation>
    </message>
    <message>
        <source>Exécution interrompue : aucun verdict</source>
        <translation>Ausführung unterbrochen: kein Urteil</translation>
    </message>
</context>
<context>
    <name>ProjectConfigDialog</name>
    <message>
        <source>Configuration du projet</source>
        <translation>Projektkonfiguration</translation>
    </message>
    <message>
        <source>Projet</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Nom du projet *</source>
        <translation>Projektname *</translation>
    </message>
    <message>
        <source>Ex: MyAsmProjet</source>
        <translation>z. B. MeinAsmProjekt</translation>
    </message>
    <message>
        <source>Description *</source>
        <translation>Beschreibung *</translation>
    </message>
    <message>
        <source>Description du projet...</source>
        <translation>Projektbeschreibung...</translation>
    </message>
    <message>
        <source>Eplacement du projet *</source>
        <translation>Projektort *</translation>
    </message>
    <message>
        <source>Parcourir...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Cible</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Architecture cible</source>
        <translation>Zielarchitektur</translation>
    </message>
    <message>
        <source>ARMv7-M (32-bit)</source>
        <translation>ARMv7-M (32-bit)</translation>
    </message>
    <message>
        <source>ARMv8-M (32-bit Secure Embedded)</source>
        <translation>ARMv8-M (32-bit Secure Embedded)</translation>
    </message>
    <message>
        <source>ARMv8 / ARM64 / Apple Silicon</source>
        <translation>ARMv8 / ARM64 / Apple Silicon</translation>
    </message>
    <message>
        <source>ARM64 / ARMv8-A (Standard)</source>
        <translation>ARM64 / ARMv8-A (Standard)</translation>
    </message>
    <message>
        <source>x86_64 (PC / Desktop)</source>
        <translation>x86_64 (PC / Desktop)</translation>
    </message>
    <message>
        <source>RISC-V (Open ISA)</source>
        <translation>RISC-V (Open ISA)</translation>
    </message>
    <message>
        <source>Modèle de CPU</source>
        <translation>CPU-Modell</translation>
    </message>
    <message>
        <source>Format d&apos;objet</source>
        <translation>Objektformat</translation>
    </message>
    <message>
        <source>Modèle d&apos;ABI</source>
        <translation>ABI-Modell</translation>
    </message>
    <message>
        <source>Type de projet</source>
        <translation>Projekttyp</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Build</translation>
    </message>
    <message>
        <source>Assembleur</source>
        <translation>Assembler</translation>
    </message>
    <message>
        <source>GNU AS (gas)</source>
        <translation>GNU AS (gas)</translation>
    </message>
    <message>
        <source>CLANG</source>
        <translation>CLANG</translation>
    </message>
    <message>
        <source>NASM</source>
        <translation>NASM</translation>
    </message>
    <message>
        <source>FASM</source>
        <translation>FASM</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Chemin de l&apos;assembleur :</source>
        <translation>Assembler-Pfad:</translation>
    </message>
    <message>
        <source>ex: C:/Tools/my-asm.exe or /opt/bin/special-as</source>
        <translation>z. B. C:/Tools/my-asm.exe oder /opt/bin/special-as</translation>
    </message>
    <message>
        <source>Syntaxe ASM</source>
        <translation>ASM-Syntax</translation>
    </message>
    <message>
        <source>Point d&apos;entrée</source>
        <translation>Einstiegspunkt</translation>
    </message>
    <message>
        <source>_start</source>
        <translation>_start</translation>
    </message>
    <message>
        <source>Détection auto.</source>
        <translation>Autom. erkennen</translation>
    </message>
    <message>
        <source>Drapeaux Assembleur</source>
        <translation>Assembler-Optionen</translation>
    </message>
    <message>
        <source>Liaison</source>
        <translation>Linken</translation>
    </message>
    <message>
        <source>Bibliothèques à lier au projet</source>
        <translation>Mit dem Projekt zu linkende Bibliotheken</translation>
    </message>
    <message>
        <source>Moteur de liaison</source>
        <translation>Linker-Engine</translation>
    </message>
    <message>
        <source>GNU ld</source>
        <translation>GNU ld</translation>
    </message>
    <message>
        <source>LLVM lld</source>
        <translation>LLVM lld</translation>
    </message>
    <message>
        <source>Chemin du linker :</source>
        <translation>Linker-Pfad:</translation>
    </message>
    <message>
        <source>ex: opt/bin/special-ld</source>
        <translation>z. B. opt/bin/special-ld</translation>
    </message>
    <message>
        <source>Options de liaison</source>
        <translation>Linkoptionen</translation>
    </message>
    <message>
        <source>Exporter les symboles globaux</source>
        <translation>Globale Symbole exportieren</translation>
    </message>
    <message>
        <source>Drapeaux Linker</source>
        <translation>Linker-Optionen</translation>
    </message>
    <message>
        <source>Runner</source>
        <translation>Runner</translation>
    </message>
    <message>
        <source>Configuration de l&apos;environnement d&apos;exécution</source>
        <translation>Konfiguration der Ausführungsumgebung</translation>
    </message>
    <message>
        <source>Auto (Natif)</source>
        <translation>Auto (Nativ)</translation>
    </message>
    <message>
        <source>Chemin vers le binaire (ex: QEMU)</source>
        <translation>Pfad zum Programm (z. B. QEMU)</translation>
    </message>
    <message>
        <source>Arguments additionnels</source>
        <translation>Zusätzliche Argumente</translation>
    </message>
    <message>
        <source>(ports, debug, etc.)</source>
        <translation>(Ports, Debug usw.)</translation>
    </message>
    <message>
        <source>Isoler l&apos;exécution (Sandbox)</source>
        <translation>Ausführung isolieren (Sandbox)</translation>
    </message>
    <message>
        <source>Activer l&apos;introspection (Trampoline)</source>
        <translation>Introspektion aktivieren (Trampoline)</translation>
    </message>
    <message>
        <source>Vérification stricte de l&apos;ABI</source>
        <translation>Strenge ABI-Prüfung</translation>
    </message>
    <message>
        <source>Note sur l&apos;exécution :
Le Runner est l&apos;environnement qui accueille votre binaire après son assemblage.
Mode Auto : Utilise le moteur natif de QUORLIX pour votre architecture actuelle.

Mode Custom (Simulateur) : Permet d&apos;émuler une autre plateforme (ex: QEMU pour RISC-V ou x86_64 sur Mac). 

Note : Le programme sera exécuté systématiquement dans le dossier (Sandbox) de votre projet pour isoler ses fichiers temporaires et protéger vos sources.</source>
        <translation>Hinweis zur Ausführung:
Der Runner ist die Umgebung, die Ihr Programm nach dem Assemblieren aufnimmt.
Modus Auto: verwendet die native QUORLIX-Engine für Ihre aktuelle Architektur.

Modus Custom (Simulator): emuliert eine andere Plattform (z. B. QEMU für RISC-V oder x86_64 auf dem Mac). 

Hinweis: Das Programm wird immer im Ordner (Sandbox) Ihres Projekts ausgeführt, um seine temporären Dateien zu isolieren und Ihre Quellen zu schützen.</translation>
    </message>
    <message>
        <source>Propriétés : %1</source>
        <translation>Eigenschaften: %1</translation>
    </message>
    <message>
        <source>Nouveau projet</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>Veuillez saisir un nom et un chemin pour le projet.</source>
        <translation>Bitte geben Sie einen Namen und einen Pfad für das Projekt ein.</translation>
    </message>
    <message>
        <source>Caractères interdits : \ / : * ? &quot; &lt; &gt; | ou terminer par &apos;.&apos; ou espace.</source>
        <translation>Verbotene Zeichen: \ / : * ? &quot; &lt; &gt; | oder Ende mit &apos;.&apos; oder Leerzeichen.</translation>
    </message>
    <message>
        <source>Choisir l&apos;emplacement du projet</source>
        <translation>Projektort wählen</translation>
    </message>
    <message>
        <source>Sélectionner l&apos;assembleur custom</source>
        <translation>Eigenen Assembler auswählen</translation>
    </message>
    <message>
        <source>Tous les fichiers (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Sélectionner le linker custom</source>
        <translation>Eigenen Linker auswählen</translation>
    </message>
    <message>
        <source>Sélectionner le simulateur (QEMU ou autre)</source>
        <translation>Simulator auswählen (QEMU oder andere)</translation>
    </message>
    <message>
        <source>Ajouter des bibliothèques</source>
        <translation>Bibliotheken hinzufügen</translation>
    </message>
    <message>
        <source>Bibliothèques (*.a *.so *.dylib *.lib);;Tous les fichiers (*)</source>
        <translation>Bibliotheken (*.a *.so *.dylib *.lib);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Executable Application</source>
        <translation>Ausführbare Anwendung</translation>
    </message>
    <message>
        <source>Dynamic Library</source>
        <translation>Dynamische Bibliothek</translation>
    </message>
    <message>
        <source>Static Library</source>
        <translation>Statische Bibliothek</translation>
    </message>
    <message>
        <source>Bare Metal Firmware</source>
        <translation>Bare-Metal-Firmware</translation>
    </message>
    <message>
        <source>Shared Object (Plugin)</source>
        <translation>Gemeinsames Objekt (Plugin)</translation>
    </message>
    <message>
        <source>Isolated Function</source>
        <translation>Isolierte Funktion</translation>
    </message>
    <message>
        <source>ARM Unified Syntax (UAL)</source>
        <translation>ARM Unified Syntax (UAL)</translation>
    </message>
    <message>
        <source>Intel</source>
        <translation>Intel</translation>
    </message>
    <message>
        <source>AT&amp;T</source>
        <translation>AT&amp;T</translation>
    </message>
    <message>
        <source>ELF (Bare Metal)</source>
        <translation>ELF (Bare Metal)</translation>
    </message>
    <message>
        <source>ELF (Linux)</source>
        <translation>ELF (Linux)</translation>
    </message>
    <message>
        <source>PE (Windows)</source>
        <translation>PE (Windows)</translation>
    </message>
    <message>
        <source>Mach-O (macOS)</source>
        <translation>Mach-O (macOS)</translation>
    </message>
    <message>
        <source>Raw Binary (.bin)</source>
        <translation>Rohbinärdatei (.bin)</translation>
    </message>
    <message>
        <source>AAPCS32 (ARM)</source>
        <translation>AAPCS32 (ARM)</translation>
    </message>
    <message>
        <source>AAPCS64 (AArch64)</source>
        <translation>AAPCS64 (AArch64)</translation>
    </message>
    <message>
        <source>System V (Linux/Unix x86)</source>
        <translation>System V (Linux/Unix x86)</translation>
    </message>
    <message>
        <source>Microsoft x64</source>
        <translation>Microsoft x64</translation>
    </message>
    <message>
        <source>Microsoft x64 MinGW</source>
        <translation>Microsoft x64 MinGW</translation>
    </message>
    <message>
        <source>EABI (Embedded)</source>
        <translation>EABI (eingebettet)</translation>
    </message>
</context>
<context>
    <name>ProjectController</name>
    <message>
        <source>Échec de la mise à jour du fichier .quorlix_project.</source>
        <translation>Aktualisieren der Datei .quorlix_project fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Paramètres du projet mis à jour.</source>
        <translation>Projekteinstellungen aktualisiert.</translation>
    </message>
    <message>
        <source>Erreur système : SettingsController non initialisé.</source>
        <translation>Systemfehler: SettingsController nicht initialisiert.</translation>
    </message>
    <message>
        <source>Un projet QUORLIX semble déjà exister dans ce dossier.</source>
        <translation>In diesem Ordner scheint bereits ein QUORLIX-Projekt zu existieren.</translation>
    </message>
    <message>
        <source>Le dossier de destination existe déjà et n&apos;est pas vide.</source>
        <translation>Der Zielordner existiert bereits und ist nicht leer.</translation>
    </message>
    <message>
        <source>Impossible de créer les dossiers du projet sur le disque.</source>
        <translation>Die Projektordner können nicht auf dem Datenträger angelegt werden.</translation>
    </message>
    <message>
        <source>Nouveau projet créé : %1</source>
        <translation>Neues Projekt erstellt: %1</translation>
    </message>
    <message>
        <source>Le dossier sélectionné n&apos;est pas un projet QUORLIX valide.</source>
        <translation>Der ausgewählte Ordner ist kein gültiges QUORLIX-Projekt.</translation>
    </message>
    <message>
        <source>Corruption du fichier .quorlix_store.</source>
        <translation>Die Datei .quorlix_store ist beschädigt.</translation>
    </message>
    <message>
        <source>Migration : Le dossier &apos;include&apos; a été converti en &apos;%1&apos;.</source>
        <translation>Migration: Der Ordner &apos;include&apos; wurde in &apos;%1&apos; umgewandelt.</translation>
    </message>
    <message>
        <source>Projet chargé : %1</source>
        <translation>Projekt geladen: %1</translation>
    </message>
    <message>
        <source>Projet fermé.</source>
        <translation>Projekt geschlossen.</translation>
    </message>
    <message>
        <source>Projet invalide (root vide).</source>
        <translation>Ungültiges Projekt (leeres root).</translation>
    </message>
    <message>
        <source>Projet corrompu (storeId manquant dans .quorlix_project).</source>
        <translation>Beschädigtes Projekt (storeId fehlt in .quorlix_project).</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_store pour vérification.</source>
        <translation>.quorlix_store kann zur Überprüfung nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Fichier .quorlix_store invalide (pas un objet).</source>
        <translation>Ungültige Datei .quorlix_store (kein Objekt).</translation>
    </message>
    <message>
        <source>Incohérence: storeId différent entre .quorlix_project et .quorlix_store.</source>
        <translation>Inkonsistenz: storeId unterscheidet sich zwischen .quorlix_project und .quorlix_store.</translation>
    </message>
    <message>
        <source>Échec sauvegarde : impossible de conserver le fichier .quorlix_store d&apos;origine, il n&apos;est pas remplacé.</source>
        <translation>Speichern fehlgeschlagen: Die ursprüngliche Datei .quorlix_store kann nicht aufbewahrt werden, sie wird daher nicht ersetzt.</translation>
    </message>
    <message>
        <source>Le fichier .quorlix_store d&apos;origine est conservé sous %1.</source>
        <translation>Die ursprüngliche Datei .quorlix_store wird als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Échec sauvegarde : erreur d&apos;écriture JSON.</source>
        <translation>Speichern fehlgeschlagen: JSON-Schreibfehler.</translation>
    </message>
    <message>
        <source>Avertissement : impossible de créer le backup du store.</source>
        <translation>Warnung: Die Sicherung des Stores kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Structure du projet sauvegardée.</source>
        <translation>Projektstruktur gespeichert.</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_store</source>
        <translation>.quorlix_store kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Mémo associé supprimé (%1)</source>
        <translation>Zugehörige Notiz gelöscht (%1)</translation>
    </message>
    <message>
        <source>Export : l&apos;élément « %1 » a un nom inutilisable comme chemin, il est ignoré.</source>
        <translation>Export: Das Element „%1“ hat einen Namen, der nicht als Pfad verwendbar ist; es wird übersprungen.</translation>
    </message>
    <message>
        <source>Export : impossible de créer le dossier « %1 ».</source>
        <translation>Export: Der Ordner „%1“ kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Export : « %1 » n&apos;a pas d&apos;identifiant de stockage valide.</source>
        <translation>Export: „%1“ hat keine gültige Speicherkennung.</translation>
    </message>
    <message>
        <source>Export : la copie de « %1 » a échoué.</source>
        <translation>Export: Kopieren von „%1“ fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Export : la copie du mémo de « %1 » a échoué.</source>
        <translation>Export: Kopieren der Notiz zu „%1“ fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Import : le dossier « %1 » est ignoré (lien vers un dossier parent).</source>
        <translation>Import: Der Ordner „%1“ wird übersprungen (Verknüpfung zu einem übergeordneten Ordner).</translation>
    </message>
    <message>
        <source>Import : la copie de « %1 » a échoué.</source>
        <translation>Import: Kopieren von „%1“ fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Import : la copie du mémo de « %1 » a échoué.</source>
        <translation>Import: Kopieren der Notiz zu „%1“ fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Avertissement : impossible de créer le backup .old, tentative de remplacement direct.</source>
        <translation>Warnung: Die Sicherung .old kann nicht erstellt werden, direkter Ersatz wird versucht.</translation>
    </message>
    <message>
        <source>Erreur critique E/S : impossible de finaliser le fichier .quorlix_project.</source>
        <translation>Kritischer E/A-Fehler: Die Datei .quorlix_project kann nicht abgeschlossen werden.</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_project</source>
        <translation>.quorlix_project kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Erreur : Format de fichier projet (.quorlix_project) invalide.</source>
        <translation>Fehler: Ungültiges Format der Projektdatei (.quorlix_project).</translation>
    </message>
    <message>
        <source>Erreur : le fichier projet (.quorlix_project) est au format %1, plus récent que celui que cette version sait lire (%2).</source>
        <translation>Fehler: Die Projektdatei (.quorlix_project) hat das Format %1, das neuer ist als das, welches diese Version lesen kann (%2).</translation>
    </message>
    <message>
        <source>Projet corrompu (IDs techniques projectId ou storeId manquants).</source>
        <translation>Beschädigtes Projekt (technische IDs projectId oder storeId fehlen).</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement de la session.</source>
        <translation>Die Sitzung konnte nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>ProjectModel</name>
    <message>
        <source>STORE</source>
        <translation>STORE</translation>
    </message>
    <message>
        <source>Arbre du projet : racine absente ou invalide, une racine vide est utilisée.</source>
        <translation>Projektbaum: Wurzel fehlt oder ist ungültig, eine leere Wurzel wird verwendet.</translation>
    </message>
    <message>
        <source>Arbre du projet : la racine (identifiant ou type) a été réparée.</source>
        <translation>Projektbaum: Die Wurzel (Kennung oder Typ) wurde repariert.</translation>
    </message>
    <message>
        <source>Arbre du projet : %1 autres problèmes non affichés.</source>
        <translation>Projektbaum: %1 weitere Probleme nicht angezeigt.</translation>
    </message>
    <message>
        <source>Arbre du projet : type inconnu pour « %1 », chargé comme entrée virtuelle.</source>
        <translation>Projektbaum: Unbekannter Typ für „%1“, als virtueller Eintrag geladen.</translation>
    </message>
    <message>
        <source>Arbre du projet : le fichier « %1 » n&apos;a pas d&apos;identifiant de stockage.</source>
        <translation>Projektbaum: Die Datei „%1“ hat keine Speicherkennung.</translation>
    </message>
    <message>
        <source>Arbre du projet : identifiant de stockage refusé pour « %1 » (%2).</source>
        <translation>Projektbaum: Speicherkennung für „%1“ abgelehnt (%2).</translation>
    </message>
    <message>
        <source>Arbre du projet : les enfants de « %1 » ne forment pas une liste.</source>
        <translation>Projektbaum: Die Kinder von „%1“ bilden keine Liste.</translation>
    </message>
    <message>
        <source>Arbre du projet : un enfant de « %1 » n&apos;est pas un nœud.</source>
        <translation>Projektbaum: Ein Kind von „%1“ ist kein Knoten.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>QUORLIX - Erreur</source>
        <translation>QUORLIX - Fehler</translation>
    </message>
    <message>
        <source>QUORLIX est deja en cours d&apos;execution.</source>
        <translation>QUORLIX wird bereits ausgeführt.</translation>
    </message>
    <message>
        <source>Veuillez fermer l&apos;autre instance 
 avant d&apos;en lancer une nouvelle.</source>
        <translation>Bitte schließen Sie die andere Instanz, 
 bevor Sie eine neue starten.</translation>
    </message>
</context>
<context>
    <name>RegisterController</name>
    <message>
        <source>GPR</source>
        <translation>GPR</translation>
    </message>
    <message>
        <source>NEON</source>
        <translation>NEON</translation>
    </message>
    <message>
        <source>STACK</source>
        <translation>STACK</translation>
    </message>
    <message>
        <source>FLAGS</source>
        <translation>FLAGS</translation>
    </message>
    <message>
        <source>&lt;SP ADR&gt;</source>
        <translation>&lt;SP-ADR&gt;</translation>
    </message>
    <message>
        <source>NZCV</source>
        <translation>NZCV</translation>
    </message>
    <message>
        <source>FPSR</source>
        <translation>FPSR</translation>
    </message>
    <message>
        <source>FPCR</source>
        <translation>FPCR</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>GESETZT</translation>
    </message>
    <message>
        <source>CLEAR</source>
        <translation>GELÖSCHT</translation>
    </message>
</context>
<context>
    <name>RunnerCheck</name>
    <message>
        <source>pas un programme ELF</source>
        <translation>kein ELF-Programm</translation>
    </message>
    <message>
        <source>incomplet</source>
        <translation>unvollständig</translation>
    </message>
    <message>
        <source>programme d&apos;une autre machine</source>
        <translation>Programm für eine andere Maschine</translation>
    </message>
    <message>
        <source>pas un programme exécutable</source>
        <translation>kein ausführbares Programm</translation>
    </message>
    <message>
        <source>lien symbolique</source>
        <translation>symbolischer Link</translation>
    </message>
    <message>
        <source>absent</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>pas un fichier ordinaire</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>non exécutable</source>
        <translation>nicht ausführbar</translation>
    </message>
    <message>
        <source>illisible</source>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <source>différent de celui de l&apos;application</source>
        <translation>weicht von dem der Anwendung ab</translation>
    </message>
    <message>
        <source>Le programme d&apos;exécution %1 est absent ou endommagé (%2) : Build &amp; Run ne peut pas fonctionner.</source>
        <translation>Das Ausführungsprogramm %1 fehlt oder ist beschädigt (%2): Build &amp; Run kann nicht funktionieren.</translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>Impossible d&apos;ouvrir « %1 » : %2</source>
        <translation>„%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire (tube nommé, périphérique ou dossier) : il n&apos;est pas lu.</source>
        <translation>„%1“ ist keine reguläre Datei (benannte Pipe, Gerät oder Ordner): sie wird nicht gelesen.</translation>
    </message>
    <message>
        <source>Impossible de créer un fichier temporaire à côté de « %1 » : %2</source>
        <translation>Neben „%1“ kann keine temporäre Datei angelegt werden: %2</translation>
    </message>
    <message>
        <source>Impossible de remplacer « %1 » : %2</source>
        <translation>„%1“ kann nicht ersetzt werden: %2</translation>
    </message>
    <message>
        <source>Écriture de « %1 » interrompue : %2</source>
        <translation>Das Schreiben von „%1“ wurde abgebrochen: %2</translation>
    </message>
    <message>
        <source>« %1 » est trop volumineux pour être lu (%2 octets).</source>
        <translation>„%1“ ist zu groß zum Lesen (%2 Bytes).</translation>
    </message>
    <message>
        <source>Impossible de lire « %1 » : %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Lecture de « %1 » interrompue.</source>
        <translation>Lesen von „%1“ abgebrochen.</translation>
    </message>
</context>
<context>
    <name>SessionController</name>
    <message>
        <source>QUORLIX : Prêt.</source>
        <translation>QUORLIX: Bereit.</translation>
    </message>
    <message>
        <source>Projet ouvert : %1</source>
        <translation>Projekt geöffnet: %1</translation>
    </message>
</context>
<context>
    <name>TreeController</name>
    <message>
        <source>Fichier introuvable sur le disque : %1</source>
        <translation>Datei auf dem Datenträger nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Format %1 détecté. %2 symboles trouvés.</source>
        <translation>Format %1 erkannt. %2 Symbole gefunden.</translation>
    </message>
    <message>
        <source>Format binaire non reconnu pour : %1</source>
        <translation>Nicht erkanntes Binärformat für: %1</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Fichier</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Dossier</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Vorlage</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Importer / Exporter</source>
        <translation>Importieren / Exportieren</translation>
    </message>
    <message>
        <source>Importer des fichiers...</source>
        <translation>Dateien importieren...</translation>
    </message>
    <message>
        <source>Importer un dossier...</source>
        <translation>Ordner importieren...</translation>
    </message>
    <message>
        <source>Importer un projet...</source>
        <translation>Projekt importieren...</translation>
    </message>
    <message>
        <source>Exporter le projet...</source>
        <translation>Projekt exportieren...</translation>
    </message>
    <message>
        <source>Exporter la sélection...</source>
        <translation>Auswahl exportieren...</translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Réorganiser les dossiers</source>
        <translation>Ordner neu anordnen</translation>
    </message>
    <message>
        <source>Plugins</source>
        <translation>Plugins</translation>
    </message>
    <message>
        <source>Assembler le dossier : %1</source>
        <translation>Ordner assemblieren: %1</translation>
    </message>
    <message>
        <source>Aucun fichier ASM trouvé dans : %1</source>
        <translation>Keine ASM-Datei gefunden in: %1</translation>
    </message>
    <message>
        <source>Total de fichiers à assembler : %1</source>
        <translation>Zu assemblierende Dateien insgesamt: %1</translation>
    </message>
    <message>
        <source>Assembler le fichier : %1</source>
        <translation>Datei assemblieren: %1</translation>
    </message>
    <message>
        <source>Le fichier &apos;%1&apos; n&apos;est pas un fichier source valide (%2).</source>
        <translation>Die Datei &apos;%1&apos; ist keine gültige Quelldatei (%2).</translation>
    </message>
    <message>
        <source>Aucun (pas de template)</source>
        <translation>Keine (ohne Vorlage)</translation>
    </message>
    <message>
        <source>Nom du fichier (ex: main.s)</source>
        <translation>Dateiname (z. B. main.s)</translation>
    </message>
    <message>
        <source>Nouveau fichier</source>
        <translation>Neue Datei</translation>
    </message>
    <message>
        <source>Impossible de créer le fichier : %1</source>
        <translation>Datei kann nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>Fichier créé : %1</source>
        <translation>Datei erstellt: %1</translation>
    </message>
    <message>
        <source>Dossier système &apos;%1&apos; introuvable.</source>
        <translation>Systemordner &apos;%1&apos; nicht gefunden.</translation>
    </message>
    <message>
        <source>Nouveau template</source>
        <translation>Neue Vorlage</translation>
    </message>
    <message>
        <source>Nom du template :</source>
        <translation>Name der Vorlage:</translation>
    </message>
    <message>
        <source>Template créé dans le dossier système : %1</source>
        <translation>Vorlage im Systemordner erstellt: %1</translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Nom du dossier :</source>
        <translation>Ordnername:</translation>
    </message>
    <message>
        <source>dossier</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Dossier créé : %1</source>
        <translation>Ordner erstellt: %1</translation>
    </message>
    <message>
        <source>Renommage interdit</source>
        <translation>Umbenennen nicht erlaubt</translation>
    </message>
    <message>
        <source>Ce dossier est protégé.</source>
        <translation>Dieser Ordner ist geschützt.</translation>
    </message>
    <message>
        <source>Nouveau nom :</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>Nom refusé</source>
        <translation>Name abgelehnt</translation>
    </message>
    <message>
        <source>Le nom « %1 » sortirait de son dossier : il ne peut contenir ni « / » ni « \ », ni être « . » ou « .. ».</source>
        <translation>Der Name „%1“ würde seinen Ordner verlassen: Er darf weder „/“ noch „\“ enthalten und nicht „.“ oder „..“ lauten.</translation>
    </message>
    <message>
        <source>Le fichier de stockage de « %1 » garde son ancienne extension.</source>
        <translation>Die Speicherdatei von „%1“ behält ihre alte Endung.</translation>
    </message>
    <message>
        <source>Élément renommé : %1 -&gt; %2</source>
        <translation>Element umbenannt: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>%1 élément(s) copié(s).</source>
        <translation>%1 Element(e) kopiert.</translation>
    </message>
    <message>
        <source>Opération annulée : impossible de coller un dossier dans lui-même.</source>
        <translation>Vorgang abgebrochen: Ein Ordner kann nicht in sich selbst eingefügt werden.</translation>
    </message>
    <message>
        <source>Collage terminé avec %1 échec(s).</source>
        <translation>Einfügen mit %1 Fehler(n) abgeschlossen.</translation>
    </message>
    <message>
        <source>Collage terminé.</source>
        <translation>Einfügen abgeschlossen.</translation>
    </message>
    <message>
        <source>Échec de la copie : %1</source>
        <translation>Kopieren fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Mémo non copié : %1</source>
        <translation>Notiz nicht kopiert: %1</translation>
    </message>
    <message>
        <source>Suppression</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Confirmer la suppression ?</source>
        <translation>Löschen bestätigen?</translation>
    </message>
    <message>
        <source>DOSSIER</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <source>FICHIER</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>%1 %2 supprimé.</source>
        <translation>%1 %2 gelöscht.</translation>
    </message>
    <message>
        <source>Importer des fichiers</source>
        <translation>Dateien importieren</translation>
    </message>
    <message>
        <source>Tous les fichiers (*);;Objets (*.o *.obj);;Exécutables (*.exe *.elf *.com);;Assembleur (*.s *.asm)</source>
        <translation>Alle Dateien (*);;Objektdateien (*.o *.obj);;Ausführbare Dateien (*.exe *.elf *.com);;Assembler (*.s *.asm)</translation>
    </message>
    <message>
        <source>Fichier importé : %1</source>
        <translation>Datei importiert: %1</translation>
    </message>
    <message>
        <source>%1 fichier(s) importé(s) avec succès.</source>
        <translation>%1 Datei(en) erfolgreich importiert.</translation>
    </message>
    <message>
        <source>Importer un dossier complet</source>
        <translation>Kompletten Ordner importieren</translation>
    </message>
    <message>
        <source>Dossier importé.</source>
        <translation>Ordner importiert.</translation>
    </message>
    <message>
        <source>Sélectionner le projet Quorlix à importer</source>
        <translation>Zu importierendes Quorlix-Projekt auswählen</translation>
    </message>
    <message>
        <source>Fusion du projet terminée avec succès.</source>
        <translation>Zusammenführen des Projekts erfolgreich abgeschlossen.</translation>
    </message>
    <message>
        <source>Sélectionner le dossier d&apos;exportation</source>
        <translation>Exportordner auswählen</translation>
    </message>
    <message>
        <source>Le projet a été exporté avec succès dans : %1</source>
        <translation>Das Projekt wurde erfolgreich exportiert nach: %1</translation>
    </message>
    <message>
        <source>Exporter vers...</source>
        <translation>Exportieren nach...</translation>
    </message>
    <message>
        <source>Exportation de la sélection : %1 élément(s) non exporté(s).</source>
        <translation>Export der Auswahl: %1 Element(e) nicht exportiert.</translation>
    </message>
    <message>
        <source>Exportation de la sélection réussie.</source>
        <translation>Auswahl erfolgreich exportiert.</translation>
    </message>
    <message>
        <source>Nom refusé à l&apos;exportation : « %1 »</source>
        <translation>Name beim Export abgelehnt: „%1“</translation>
    </message>
    <message>
        <source>Échec de l&apos;exportation : %1</source>
        <translation>Export fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Fichier introuvable, non exporté : %1</source>
        <translation>Datei nicht gefunden, nicht exportiert: %1</translation>
    </message>
    <message>
        <source>plugin éxecuté : %1</source>
        <translation>Plugin ausgeführt: %1</translation>
    </message>
    <message>
        <source>Dossier importé en partie : certains fichiers manquent.</source>
        <translation>Ordner teilweise importiert: Einige Dateien fehlen.</translation>
    </message>
    <message>
        <source>Fusion du projet incomplète : certains fichiers manquent.</source>
        <translation>Zusammenführen des Projekts unvollständig: Einige Dateien fehlen.</translation>
    </message>
    <message>
        <source>Le projet n&apos;a été exporté qu&apos;en partie dans : %1</source>
        <translation>Das Projekt wurde nur teilweise exportiert nach: %1</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire : il n&apos;est pas ouvert.</source>
        <translation>„%1“ ist keine reguläre Datei: sie wird nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>UpdateEngine</name>
    <message>
        <source>Adresse du serveur de mise à jour refusée (https exigé ; http seulement vers 127.0.0.1 ou ::1) : %1</source>
        <translation>Adresse des Update-Servers abgelehnt (https erforderlich; http nur zu 127.0.0.1 oder ::1): %1</translation>
    </message>
</context>
<context>
    <name>WelcomeWidget</name>
    <message>
        <source> Open Project...</source>
        <translation> Projekt öffnen...</translation>
    </message>
    <message>
        <source> Create Project...</source>
        <translation> Projekt erstellen...</translation>
    </message>
    <message>
        <source>QUORLIX</source>
        <translation>QUORLIX</translation>
    </message>
    <message>
        <source>A S S E M B L Y   R E I N V E N T E D</source>
        <translation>A S S E M B L E R   N E U   G E D A C H T</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Zuletzt verwendet</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>You have no recent projects. &lt;a href=&apos;open&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;Open&lt;/a&gt; a project or &lt;a href=&apos;create&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;create&lt;/a&gt; one to start.</source>
        <translation>Sie haben keine zuletzt verwendeten Projekte. &lt;a href=&apos;open&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;Öffnen&lt;/a&gt; Sie ein Projekt oder &lt;a href=&apos;create&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;erstellen&lt;/a&gt; Sie eines, um zu beginnen.</translation>
    </message>
    <message>
        <source>Historique</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment effacer la liste des projets récents ?</source>
        <translation>Möchten Sie die Liste der zuletzt verwendeten Projekte wirklich leeren?</translation>
    </message>
</context>
<context>
    <name>debugcontroller</name>
    <message>
        <source>Exporter le désassemblage QUORLIX</source>
        <translation>QUORLIX-Disassemblierung exportieren</translation>
    </message>
    <message>
        <source>analyse_export.txt</source>
        <translation>analyse_export.txt</translation>
    </message>
    <message>
        <source>Fichiers texte (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
</context>
<context>
    <name>frameTelemetry</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
</context>
<context>
    <name>gitController</name>
    <message>
        <source>Instantané refusé : le dossier %1 est un lien symbolique.</source>
        <translation>Snapshot abgelehnt: Der Ordner %1 ist ein symbolischer Link.</translation>
    </message>
    <message>
        <source>Instantané refusé : l&apos;entrée .git du dossier %1 n&apos;est pas un dépôt propre au projet (fichier ou lien).</source>
        <translation>Snapshot abgelehnt: Der .git-Eintrag des Ordners %1 ist kein eigenes Repository des Projekts (Datei oder Link).</translation>
    </message>
    <message>
        <source>Instantané impossible : le dépôt du projet n&apos;a pas pu être créé.</source>
        <translation>Snapshot nicht möglich: Das Projekt-Repository konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Instantané impossible : git add a échoué.</source>
        <translation>Snapshot nicht möglich: git add ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Instantané impossible : git commit a échoué (%1).</source>
        <translation>Snapshot nicht möglich: git commit ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>Instantané impossible : git status a échoué.</source>
        <translation>Snapshot nicht möglich: git status ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Instantané refusé : le dépôt du dossier %1 définit le réglage git &quot;%2&quot;, qui exécuterait un programme.</source>
        <translation>Snapshot abgelehnt: Das Repository des Ordners %1 setzt die git-Einstellung &quot;%2&quot;, die ein Programm ausführen würde.</translation>
    </message>
    <message>
        <source>Instantané refusé : le dépôt du dossier %1 renvoie hors du projet (.git/%2).</source>
        <translation>Schnappschuss abgelehnt: Das Repository des Ordners %1 verweist aus dem Projekt hinaus (.git/%2).</translation>
    </message>
    <message>
        <source>Instantané refusé : le dossier %1 contient un autre dépôt git (%2).</source>
        <translation>Schnappschuss abgelehnt: Der Ordner %1 enthält ein weiteres git-Repository (%2).</translation>
    </message>
</context>
<context>
    <name>updateInfo</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Mise à jour disponible</source>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>Redémarrer</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>zubridgeimpl</name>
    <message>
        <source>[PLG] %1 %2</source>
        <translation>[PLG] %1 %2</translation>
    </message>
</context>
</TS>
