<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>AsmSearchPanel</name>
    <message>
        <source>Rechercher...</source>
        <translation>Search...</translation>
    </message>
    <message>
        <source>Remplacer par...</source>
        <translation>Replace with...</translation>
    </message>
</context>
<context>
    <name>BinaryAnalyzer</name>
    <message>
        <source>Fichier trop volumineux pour l&apos;analyse (plus de %1 Mo) : %2</source>
        <translation>File too large to analyze (more than %1 MB): %2</translation>
    </message>
    <message>
        <source>Analyse du fichier interrompue : %1</source>
        <translation>File analysis interrupted: %1</translation>
    </message>
    <message>
        <source>%1 noms C++ affichés tels quels : leur forme lisible dépasse %2 Ko ou le budget du fichier.</source>
        <translation>%1 C++ names shown as stored: their readable form exceeds %2 KB or the file&apos;s budget.</translation>
    </message>
</context>
<context>
    <name>BuildController</name>
    <message>
        <source>Aucun fichier ASM a assembler.</source>
        <translation>No ASM file to assemble.</translation>
    </message>
    <message>
        <source>Lancement du build complet...</source>
        <translation>Starting the full build...</translation>
    </message>
    <message>
        <source>Format de fichier invalide pour l&apos;assemblage : %1</source>
        <translation>Invalid file format for assembly: %1</translation>
    </message>
    <message>
        <source>Dossier de build refusé : %1</source>
        <translation>Build folder refused: %1</translation>
    </message>
    <message>
        <source>En-tête ignoré, nom refusé : %1</source>
        <translation>Header skipped, name refused: %1</translation>
    </message>
    <message>
        <source>Deux sources produisent le même objet %1 : seul le dernier sera lié.</source>
        <translation>Two sources produce the same object %1: only the last one will be linked.</translation>
    </message>
    <message>
        <source>Source refusée par le stockage : %1</source>
        <translation>Source refused by the store: %1</translation>
    </message>
    <message>
        <source>L&apos;outil &apos;%1&apos; est introuvable sur ce système. Assurez-vous qu&apos;il est installé et présent dans votre variable d&apos;environnement PATH.</source>
        <translation>The tool &apos;%1&apos; cannot be found on this system. Make sure it is installed and in your PATH environment variable.</translation>
    </message>
    <message>
        <source>Assemblage (%1) : %2</source>
        <translation>Assembling (%1): %2</translation>
    </message>
    <message>
        <source>Aucun fichier objet a linker.</source>
        <translation>No object file to link.</translation>
    </message>
    <message>
        <source>Nom de projet refusé : %1</source>
        <translation>Project name refused: %1</translation>
    </message>
    <message>
        <source>L&apos;outil d&apos;archivage est introuvable : %1</source>
        <translation>Archiver not found: %1</translation>
    </message>
    <message>
        <source>Archivage Statique : %1</source>
        <translation>Static archive: %1</translation>
    </message>
    <message>
        <source>[DEBUG LINK] %1 %2 </source>
        <translation>[DEBUG LINK] %1 %2 </translation>
    </message>
    <message>
        <source>Liaison (%1) : %2</source>
        <translation>Linking (%1): %2</translation>
    </message>
    <message>
        <source>Linker introuvable : %1</source>
        <translation>Linker not found: %1</translation>
    </message>
    <message>
        <source>Bibliothèque introuvable : %1</source>
        <translation>Library not found: %1</translation>
    </message>
    <message>
        <source>Pas de bibliothèque C pour la cible %1 sur ce système : liaison sans elle (-nostdlib). Les fonctions d&apos;aide comme __aeabi_uidiv manquent alors, comme pour un firmware Bare Metal.</source>
        <translation>No C library for the target %1 on this system: linking without one (-nostdlib). Helpers such as __aeabi_uidiv are then missing, as for Bare Metal firmware.</translation>
    </message>
    <message>
        <source>Echec de l&apos;etape actuelle. Build interrompu.</source>
        <translation>The current step failed. Build stopped.</translation>
    </message>
    <message>
        <source>L&apos;outil s&apos;est terminé sans produire %1.</source>
        <translation>The tool ended without producing %1.</translation>
    </message>
    <message>
        <source>Build termine : %1</source>
        <translation>Build finished: %1</translation>
    </message>
    <message>
        <source>Impossible de lancer &apos;%1&apos;. Vérifiez l&apos;installation et le PATH.</source>
        <translation>Cannot start &apos;%1&apos;. Check the installation and the PATH.</translation>
    </message>
    <message>
        <source>Build interrompu : le projet a été fermé.</source>
        <translation>Build stopped: the project was closed.</translation>
    </message>
    <message>
        <source>Le point d&apos;entrée %1 n&apos;est défini par aucun objet : liaison avec _start.</source>
        <translation>The entry point %1 is not defined by any object: linking with _start.</translation>
    </message>
    <message>
        <source>Pas de bibliothèque C pour la cible %1 sur ce système : liaison statique sans elle (-static -nostdlib), le programme fournit son propre _start.</source>
        <translation>No C library for target %1 on this system: linking statically without it (-static -nostdlib); the program brings its own _start.</translation>
    </message>
    <message>
        <source>Bibliothèque C ou bibliothèque introuvable pour la cible : installez-la, ou, si le programme fournit son propre _start, ajoutez -nostdlib -static aux Drapeaux Linker (Propriétés du projet, onglet Liaison).</source>
        <translation>C library or library not found for the target: install it or, if the program brings its own _start, add -nostdlib -static to the Linker flags (Project Properties, Linking tab).</translation>
    </message>
</context>
<context>
    <name>DialogManager</name>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DocumentationWidget</name>
    <message>
        <source>Chargement de la documentation...</source>
        <translation>Loading the documentation...</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Documentation</translation>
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
        <translation>Structure saved after moving several items.</translation>
    </message>
    <message>
        <source>Notes de conversion...</source>
        <translation>Conversion notes...</translation>
    </message>
    <message>
        <source> MÉMO</source>
        <translation> MEMO</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement de %1 : le fichier n&apos;a pas pu être écrit.</source>
        <translation>Failed to save %1: the file could not be written.</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement du mémo de %1 : le fichier mémo n&apos;a pas pu être écrit.</source>
        <translation>Failed to save the memo of %1: the memo file could not be written.</translation>
    </message>
    <message>
        <source>Onglet fermé : %1</source>
        <translation>Tab closed: %1</translation>
    </message>
    <message>
        <source>Fichier non enregistré</source>
        <translation>Unsaved file</translation>
    </message>
    <message>
        <source>Ce fichier a été modifié.
Voulez-vous enregistrer les modifications ?</source>
        <translation>This file has been modified.
Do you want to save your changes?</translation>
    </message>
    <message>
        <source>Fichiers non enregistrés</source>
        <translation>Unsaved files</translation>
    </message>
    <message>
        <source>Des fichiers ont été modifiés.
Voulez-vous les enregistrer avant de continuer ?</source>
        <translation>Some files have been modified.
Do you want to save them before continuing?</translation>
    </message>
    <message>
        <source>Exécuter : aucun fichier ouvert.</source>
        <translation>Run: no file open.</translation>
    </message>
    <message>
        <source>Exécuter : éditeur ASM introuvable dans l&apos;onglet.</source>
        <translation>Run: no ASM editor found in the tab.</translation>
    </message>
    <message>
        <source>Erreur système : Impossible de récupérer le storeId.</source>
        <translation>System error: unable to retrieve the storeId.</translation>
    </message>
    <message>
        <source>Rechercher...</source>
        <translation>Search...</translation>
    </message>
    <message>
        <source>Remplacer...</source>
        <translation>Replace...</translation>
    </message>
    <message>
        <source>Formater le code</source>
        <translation>Format code</translation>
    </message>
    <message>
        <source>Cacher le mémo</source>
        <translation>Hide memo</translation>
    </message>
    <message>
        <source>Afficher le mémo</source>
        <translation>Show memo</translation>
    </message>
    <message>
        <source>Effacer le mémo</source>
        <translation>Clear memo</translation>
    </message>
    <message>
        <source>Supprimer le mémo</source>
        <translation>Delete memo</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer le fichier mémo associé ?</source>
        <translation>Do you really want to delete the associated memo file?</translation>
    </message>
    <message>
        <source>!!! ABORT: ProjectController est NULL</source>
        <translation>!!! ABORT: ProjectController is NULL</translation>
    </message>
    <message>
        <source>RESULTAT FINAL : Symbole introuvable partout.</source>
        <translation>FINAL RESULT: symbol not found anywhere.</translation>
    </message>
</context>
<context>
    <name>ExecutionController</name>
    <message>
        <source>⚠️ CRITIQUE : Déséquilibre de la pile détecté ! Le pointeur SP n&apos;est pas revenu à sa position initiale.</source>
        <translation>⚠️ CRITICAL: stack imbalance detected! SP did not return to its initial position.</translation>
    </message>
    <message>
        <source>Pile : Équilibrée (SP correctement restauré).</source>
        <translation>Stack: balanced (SP correctly restored).</translation>
    </message>
    <message>
        <source>ABI : Convention d&apos;appel respectée (Registres préservés).</source>
        <translation>ABI: calling convention respected (registers preserved).</translation>
    </message>
    <message>
        <source>⚠️ CRITIQUE : Violation ABI sur %1 (non restaurés).</source>
        <translation>⚠️ CRITICAL: ABI violation on %1 (not restored).</translation>
    </message>
    <message>
        <source>⚠️ CRITIQUE : La pile (SP) n&apos;est pas alignée sur 16 octets !</source>
        <translation>⚠️ CRITICAL: the stack (SP) is not 16-byte aligned!</translation>
    </message>
    <message>
        <source>Execution annulee : echec de l&apos;assemblage.</source>
        <translation>Execution cancelled: assembly failed.</translation>
    </message>
    <message>
        <source>Format de fichier invalide ou non supporté.</source>
        <translation>Invalid or unsupported file format.</translation>
    </message>
    <message>
        <source>Analyse du binaire : %1</source>
        <translation>Analysing binary: %1</translation>
    </message>
    <message>
        <source>Aucun symbole valide pour l&apos;exécution.</source>
        <translation>No valid symbol to execute.</translation>
    </message>
    <message>
        <source>Mode Auto : symbole &apos;%1&apos; détecté (Score max).</source>
        <translation>Auto mode: symbol &apos;%1&apos; detected (highest score).</translation>
    </message>
    <message>
        <source>Watchdog disabled</source>
        <translation>Watchdog disabled</translation>
    </message>
    <message>
        <source>Watchdog enabled: %1ms limit.</source>
        <translation>Watchdog enabled: %1ms limit.</translation>
    </message>
    <message>
        <source>Exécution isolée (Sandbox active).</source>
        <translation>Isolated execution (sandbox active).</translation>
    </message>
    <message>
        <source>ERREUR : Runner introuvable ! %1</source>
        <translation>ERROR: runner not found! %1</translation>
    </message>
    <message>
        <source>[Runner] Arguments : %1</source>
        <translation>[Runner] Arguments: %1</translation>
    </message>
    <message>
        <source>ERREUR : Runner introuvable ! Assurez-vous qu&apos;il est dans : %1</source>
        <translation>ERROR: runner not found! Make sure it is in: %1</translation>
    </message>
    <message>
        <source>Programme introuvable ou illisible : %1</source>
        <translation>Program missing or unreadable: %1</translation>
    </message>
    <message>
        <source>Impossible de lancer le runner : %1</source>
        <translation>Cannot start the runner: %1</translation>
    </message>
    <message>
        <source>Execution limit exceeded: Runner process terminated.</source>
        <translation>Execution limit exceeded: Runner process terminated.</translation>
    </message>
    <message>
        <source>⚠️ Force Kill : Le processus met du temps à libérer les ressources.</source>
        <translation>⚠️ Force kill: the process is slow to release its resources.</translation>
    </message>
    <message>
        <source>⚠️ SÉCURITÉ : Spam détecté (&gt;20Ko). Exécution stoppée net.</source>
        <translation>⚠️ SECURITY: output flood detected (&gt;20 KB). Execution stopped.</translation>
    </message>
    <message>
        <source>Le programme s&apos;est terminé avec le code : %1</source>
        <translation>The program ended with exit code: %1</translation>
    </message>
    <message>
        <source>Exécution terminée avec succès.</source>
        <translation>Execution finished successfully.</translation>
    </message>
    <message>
        <source>CRASH DETECTED: %1 [Dylib Addr: 0x%2]</source>
        <translation>CRASH DETECTED: %1 [Dylib Addr: 0x%2]</translation>
    </message>
    <message>
        <source>Exécution annulée : le build a été refusé.</source>
        <translation>Run cancelled: the build was refused.</translation>
    </message>
    <message>
        <source>Dossier d&apos;exécution refusé : %1</source>
        <translation>Run folder refused: %1</translation>
    </message>
</context>
<context>
    <name>InspectionFooter</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Page ../..</source>
        <translation>Page ../..</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Build</source>
        <translation>Build</translation>
    </message>
    <message>
        <source>QUORLIX - AArch64 Assembly Development Environment</source>
        <translation>QUORLIX - AArch64 Assembly Development Environment</translation>
    </message>
    <message>
        <source>Contrat de Licence QUORLIX</source>
        <translation>QUORLIX License Agreement</translation>
    </message>
    <message>
        <source>LICENCE D’UTILISATION</source>
        <translation>LICENSE AGREEMENT</translation>
    </message>
    <message>
        <source>J&apos;accepte les conditions et je lance QUORLIX</source>
        <translation>I accept the terms and start QUORLIX</translation>
    </message>
    <message>
        <source>À propos de QUORLIX</source>
        <translation>About QUORLIX</translation>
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
        <translation>Application</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation>Compilation</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Langues</source>
        <translation>Languages</translation>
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
        <translation>Segments</translation>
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
        <translation>Symbols</translation>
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
        <translation>References</translation>
    </message>
    <message>
        <source>Prêt</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Save All</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Build Project</source>
        <translation>Build Project</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Clean Build</source>
        <translation>Clean Build</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Close Project</translation>
    </message>
    <message>
        <source>Meta+W</source>
        <translation>Meta+W</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Clean</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>French</translation>
    </message>
    <message>
        <source>Anglais</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Espagnol</source>
        <translation>Spanish</translation>
    </message>
    <message>
        <source>Allemand</source>
        <translation>German</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Réinitialiser la disposition</source>
        <translation>Reset layout</translation>
    </message>
    <message>
        <source>Exporter</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Tout replier</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>Nouveau Fichier</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>Nouveau Dossier</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Filtrer les résultats...</source>
        <translation>Filter results...</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Snapshot : décris ton changement...</source>
        <translation>Snapshot: describe your change...</translation>
    </message>
    <message>
        <source>Registers</source>
        <translation>Registers</translation>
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
        <translation>Assembly</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>%1 Fichiers | %2 Dossiers</source>
        <translation>%1 Files | %2 Folders</translation>
    </message>
    <message>
        <source>Projet fermé : </source>
        <translation>Project closed: </translation>
    </message>
    <message>
        <source>Mode Custom : L&apos;architecture sélectionnée est purement indicative</source>
        <translation>Custom mode: the selected architecture is only indicative</translation>
    </message>
    <message>
        <source>Assemblage terminé</source>
        <translation>Assembly finished</translation>
    </message>
    <message>
        <source>Échec assemblage</source>
        <translation>Assembly failed</translation>
    </message>
    <message>
        <source>Debugger prêt : %1 segment(s) chargé(s) | %2 bits | page : %3 </source>
        <translation>Debugger ready: %1 segment(s) loaded | %2 bits | page: %3 </translation>
    </message>
    <message>
        <source>Source introuvable pour &apos;</source>
        <translation>No source found for &apos;</translation>
    </message>
    <message>
        <source>&apos;. Le symbole est peut-être externe.</source>
        <translation>&apos;. The symbol may be external.</translation>
    </message>
    <message>
        <source>Aucun projet ouvert pour le commit.</source>
        <translation>No project open for the commit.</translation>
    </message>
    <message>
        <source>Snapshot Git créé : %1</source>
        <translation>Git snapshot created: %1</translation>
    </message>
    <message>
        <source>Nouveau projet</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Échec de la création du projet. Veuillez réessayer.</source>
        <translation>The project could not be created. Please try again.</translation>
    </message>
    <message>
        <source>Ouvrir un projet</source>
        <translation>Open a project</translation>
    </message>
    <message>
        <source>Ce projet n’existe plus 
%1 </source>
        <translation>This project no longer exists 
%1 </translation>
    </message>
    <message>
        <source>Projet récent</source>
        <translation>Recent project</translation>
    </message>
    <message>
        <source>Fermer le projet</source>
        <translation>Close project</translation>
    </message>
    <message>
        <source>Aucun projet ouvert.</source>
        <translation>No project is open.</translation>
    </message>
    <message>
        <source>Propriétés du projet mises à jour.</source>
        <translation>Project properties updated.</translation>
    </message>
    <message>
        <source>Exécuter : aucun fichier valide ouvert.</source>
        <translation>Run: no valid file is open.</translation>
    </message>
    <message>
        <source>%1 : Aucun résultat trouvé</source>
        <translation>%1: no result found</translation>
    </message>
    <message>
        <source>%1 : %2 occurrence(s) trouvée(s) dans %3 fichier(s)</source>
        <translation>%1: %2 occurrence(s) found in %3 file(s)</translation>
    </message>
    <message>
        <source>Cacher le mémo</source>
        <translation>Hide memo</translation>
    </message>
    <message>
        <source>Afficher le mémo</source>
        <translation>Show memo</translation>
    </message>
    <message>
        <source>Effacer le mémo</source>
        <translation>Clear memo</translation>
    </message>
    <message>
        <source>   Nouveau projet  Ctrl + N
 Ouvrir un projet  Ctrl + O
      Enregistrer  Ctrl + S
 Tout enregistrer  Ctrl + Shift + S
          Quitter  Ctrl + Q</source>
        <translation>    New project  Ctrl + N
 Open a project  Ctrl + O
           Save  Ctrl + S
       Save all  Ctrl + Shift + S
           Quit  Ctrl + Q</translation>
    </message>
    <message>
        <source>Aucun symbole disponible.</source>
        <translation>No symbol available.</translation>
    </message>
    <message>
        <source>Exporter la table des symboles (Listing complet)</source>
        <translation>Export the symbol table (full listing)</translation>
    </message>
    <message>
        <source>Fichier Texte (*.txt)</source>
        <translation>Text file (*.txt)</translation>
    </message>
    <message>
        <source>QUORLIX n&apos;a pas pu être relancé : %1</source>
        <translation>QUORLIX could not be restarted: %1</translation>
    </message>
    <message>
        <source>La langue choisie s&apos;appliquera au prochain démarrage.</source>
        <translation>The chosen language will apply at the next start.</translation>
    </message>
    <message>
        <source>Changement de langue</source>
        <translation>Language change</translation>
    </message>
    <message>
        <source>L&apos;application doit redémarrer pour appliquer les changements.</source>
        <translation>The application must restart to apply the changes.</translation>
    </message>
    <message>
        <source>Exécution interrompue : aucun verdict</source>
        <translation>Run interrupted: no verdict</translation>
    </message>
</context>
<context>
    <name>ProjectConfigDialog</name>
    <message>
        <source>Configuration du projet</source>
        <translation>Project configuration</translation>
    </message>
    <message>
        <source>Projet</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Nom du projet *</source>
        <translation>Project name *</translation>
    </message>
    <message>
        <source>Ex: MyAsmProjet</source>
        <translation>e.g. MyAsmProject</translation>
    </message>
    <message>
        <source>Description *</source>
        <translation>Description *</translation>
    </message>
    <message>
        <source>Description du projet...</source>
        <translation>Project description...</translation>
    </message>
    <message>
        <source>Eplacement du projet *</source>
        <translation>Project location *</translation>
    </message>
    <message>
        <source>Parcourir...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Cible</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Architecture cible</source>
        <translation>Target architecture</translation>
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
        <translation>CPU model</translation>
    </message>
    <message>
        <source>Format d&apos;objet</source>
        <translation>Object format</translation>
    </message>
    <message>
        <source>Modèle d&apos;ABI</source>
        <translation>ABI model</translation>
    </message>
    <message>
        <source>Type de projet</source>
        <translation>Project type</translation>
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
        <translation>Assembler path:</translation>
    </message>
    <message>
        <source>ex: C:/Tools/my-asm.exe or /opt/bin/special-as</source>
        <translation>e.g. C:/Tools/my-asm.exe or /opt/bin/special-as</translation>
    </message>
    <message>
        <source>Syntaxe ASM</source>
        <translation>ASM syntax</translation>
    </message>
    <message>
        <source>Point d&apos;entrée</source>
        <translation>Entry point</translation>
    </message>
    <message>
        <source>_start</source>
        <translation>_start</translation>
    </message>
    <message>
        <source>Détection auto.</source>
        <translation>Auto-detect</translation>
    </message>
    <message>
        <source>Drapeaux Assembleur</source>
        <translation>Assembler flags</translation>
    </message>
    <message>
        <source>Liaison</source>
        <translation>Linking</translation>
    </message>
    <message>
        <source>Bibliothèques à lier au projet</source>
        <translation>Libraries to link with the project</translation>
    </message>
    <message>
        <source>Moteur de liaison</source>
        <translation>Linker engine</translation>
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
        <translation>Linker path:</translation>
    </message>
    <message>
        <source>ex: opt/bin/special-ld</source>
        <translation>e.g. opt/bin/special-ld</translation>
    </message>
    <message>
        <source>Options de liaison</source>
        <translation>Link options</translation>
    </message>
    <message>
        <source>Exporter les symboles globaux</source>
        <translation>Export global symbols</translation>
    </message>
    <message>
        <source>Drapeaux Linker</source>
        <translation>Linker flags</translation>
    </message>
    <message>
        <source>Runner</source>
        <translation>Runner</translation>
    </message>
    <message>
        <source>Configuration de l&apos;environnement d&apos;exécution</source>
        <translation>Run environment configuration</translation>
    </message>
    <message>
        <source>Auto (Natif)</source>
        <translation>Auto (Native)</translation>
    </message>
    <message>
        <source>Chemin vers le binaire (ex: QEMU)</source>
        <translation>Path to the binary (e.g. QEMU)</translation>
    </message>
    <message>
        <source>Arguments additionnels</source>
        <translation>Additional arguments</translation>
    </message>
    <message>
        <source>(ports, debug, etc.)</source>
        <translation>(ports, debug, etc.)</translation>
    </message>
    <message>
        <source>Isoler l&apos;exécution (Sandbox)</source>
        <translation>Isolate the run (Sandbox)</translation>
    </message>
    <message>
        <source>Activer l&apos;introspection (Trampoline)</source>
        <translation>Enable introspection (Trampoline)</translation>
    </message>
    <message>
        <source>Vérification stricte de l&apos;ABI</source>
        <translation>Strict ABI check</translation>
    </message>
    <message>
        <source>Note sur l&apos;exécution :
Le Runner est l&apos;environnement qui accueille votre binaire après son assemblage.
Mode Auto : Utilise le moteur natif de QUORLIX pour votre architecture actuelle.

Mode Custom (Simulateur) : Permet d&apos;émuler une autre plateforme (ex: QEMU pour RISC-V ou x86_64 sur Mac). 

Note : Le programme sera exécuté systématiquement dans le dossier (Sandbox) de votre projet pour isoler ses fichiers temporaires et protéger vos sources.</source>
        <translation>Note on running:
The Runner is the environment that hosts your binary once it is assembled.
Auto mode: uses the native QUORLIX engine for your current architecture.

Custom mode (Simulator): lets you emulate another platform (e.g. QEMU for RISC-V or x86_64 on Mac). 

Note: the program is always run in your project&apos;s (Sandbox) folder to isolate its temporary files and protect your sources.</translation>
    </message>
    <message>
        <source>Propriétés : %1</source>
        <translation>Properties: %1</translation>
    </message>
    <message>
        <source>Nouveau projet</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Veuillez saisir un nom et un chemin pour le projet.</source>
        <translation>Please enter a name and a path for the project.</translation>
    </message>
    <message>
        <source>Caractères interdits : \ / : * ? &quot; &lt; &gt; | ou terminer par &apos;.&apos; ou espace.</source>
        <translation>Forbidden characters: \ / : * ? &quot; &lt; &gt; | or ending with &apos;.&apos; or a space.</translation>
    </message>
    <message>
        <source>Choisir l&apos;emplacement du projet</source>
        <translation>Choose the project location</translation>
    </message>
    <message>
        <source>Sélectionner l&apos;assembleur custom</source>
        <translation>Select the custom assembler</translation>
    </message>
    <message>
        <source>Tous les fichiers (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Sélectionner le linker custom</source>
        <translation>Select the custom linker</translation>
    </message>
    <message>
        <source>Sélectionner le simulateur (QEMU ou autre)</source>
        <translation>Select the simulator (QEMU or other)</translation>
    </message>
    <message>
        <source>Ajouter des bibliothèques</source>
        <translation>Add libraries</translation>
    </message>
    <message>
        <source>Bibliothèques (*.a *.so *.dylib *.lib);;Tous les fichiers (*)</source>
        <translation>Libraries (*.a *.so *.dylib *.lib);;All files (*)</translation>
    </message>
    <message>
        <source>Executable Application</source>
        <translation>Executable Application</translation>
    </message>
    <message>
        <source>Dynamic Library</source>
        <translation>Dynamic Library</translation>
    </message>
    <message>
        <source>Static Library</source>
        <translation>Static Library</translation>
    </message>
    <message>
        <source>Bare Metal Firmware</source>
        <translation>Bare Metal Firmware</translation>
    </message>
    <message>
        <source>Shared Object (Plugin)</source>
        <translation>Shared Object (Plugin)</translation>
    </message>
    <message>
        <source>Isolated Function</source>
        <translation>Isolated Function</translation>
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
        <translation>Raw Binary (.bin)</translation>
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
        <translation>EABI (Embedded)</translation>
    </message>
</context>
<context>
    <name>ProjectController</name>
    <message>
        <source>Échec de la mise à jour du fichier .quorlix_project.</source>
        <translation>Failed to update the .quorlix_project file.</translation>
    </message>
    <message>
        <source>Paramètres du projet mis à jour.</source>
        <translation>Project settings updated.</translation>
    </message>
    <message>
        <source>Erreur système : SettingsController non initialisé.</source>
        <translation>System error: SettingsController not initialized.</translation>
    </message>
    <message>
        <source>Un projet QUORLIX semble déjà exister dans ce dossier.</source>
        <translation>A QUORLIX project already seems to exist in this folder.</translation>
    </message>
    <message>
        <source>Le dossier de destination existe déjà et n&apos;est pas vide.</source>
        <translation>The destination folder already exists and is not empty.</translation>
    </message>
    <message>
        <source>Impossible de créer les dossiers du projet sur le disque.</source>
        <translation>Unable to create the project folders on disk.</translation>
    </message>
    <message>
        <source>Nouveau projet créé : %1</source>
        <translation>New project created: %1</translation>
    </message>
    <message>
        <source>Le dossier sélectionné n&apos;est pas un projet QUORLIX valide.</source>
        <translation>The selected folder is not a valid QUORLIX project.</translation>
    </message>
    <message>
        <source>Corruption du fichier .quorlix_store.</source>
        <translation>The .quorlix_store file is corrupted.</translation>
    </message>
    <message>
        <source>Migration : Le dossier &apos;include&apos; a été converti en &apos;%1&apos;.</source>
        <translation>Migration: the &apos;include&apos; folder has been converted to &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Projet chargé : %1</source>
        <translation>Project loaded: %1</translation>
    </message>
    <message>
        <source>Projet fermé.</source>
        <translation>Project closed.</translation>
    </message>
    <message>
        <source>Projet invalide (root vide).</source>
        <translation>Invalid project (empty root).</translation>
    </message>
    <message>
        <source>Projet corrompu (storeId manquant dans .quorlix_project).</source>
        <translation>Corrupted project (storeId missing from .quorlix_project).</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_store pour vérification.</source>
        <translation>Unable to read .quorlix_store for verification.</translation>
    </message>
    <message>
        <source>Fichier .quorlix_store invalide (pas un objet).</source>
        <translation>Invalid .quorlix_store file (not an object).</translation>
    </message>
    <message>
        <source>Incohérence: storeId différent entre .quorlix_project et .quorlix_store.</source>
        <translation>Mismatch: storeId differs between .quorlix_project and .quorlix_store.</translation>
    </message>
    <message>
        <source>Échec sauvegarde : impossible de conserver le fichier .quorlix_store d&apos;origine, il n&apos;est pas remplacé.</source>
        <translation>Save failed: unable to keep the original .quorlix_store file, so it is not replaced.</translation>
    </message>
    <message>
        <source>Le fichier .quorlix_store d&apos;origine est conservé sous %1.</source>
        <translation>The original .quorlix_store file is kept as %1.</translation>
    </message>
    <message>
        <source>Échec sauvegarde : erreur d&apos;écriture JSON.</source>
        <translation>Save failed: JSON write error.</translation>
    </message>
    <message>
        <source>Avertissement : impossible de créer le backup du store.</source>
        <translation>Warning: unable to create the store backup.</translation>
    </message>
    <message>
        <source>Structure du projet sauvegardée.</source>
        <translation>Project structure saved.</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_store</source>
        <translation>Unable to read .quorlix_store</translation>
    </message>
    <message>
        <source>Mémo associé supprimé (%1)</source>
        <translation>Associated memo deleted (%1)</translation>
    </message>
    <message>
        <source>Export : l&apos;élément « %1 » a un nom inutilisable comme chemin, il est ignoré.</source>
        <translation>Export: the item “%1” has a name that cannot be used as a path; it is skipped.</translation>
    </message>
    <message>
        <source>Export : impossible de créer le dossier « %1 ».</source>
        <translation>Export: unable to create the folder “%1”.</translation>
    </message>
    <message>
        <source>Export : « %1 » n&apos;a pas d&apos;identifiant de stockage valide.</source>
        <translation>Export: “%1” has no valid storage identifier.</translation>
    </message>
    <message>
        <source>Export : la copie de « %1 » a échoué.</source>
        <translation>Export: copying “%1” failed.</translation>
    </message>
    <message>
        <source>Export : la copie du mémo de « %1 » a échoué.</source>
        <translation>Export: copying the memo of “%1” failed.</translation>
    </message>
    <message>
        <source>Import : le dossier « %1 » est ignoré (lien vers un dossier parent).</source>
        <translation>Import: the folder “%1” is skipped (link to a parent folder).</translation>
    </message>
    <message>
        <source>Import : la copie de « %1 » a échoué.</source>
        <translation>Import: copying “%1” failed.</translation>
    </message>
    <message>
        <source>Import : la copie du mémo de « %1 » a échoué.</source>
        <translation>Import: copying the memo of “%1” failed.</translation>
    </message>
    <message>
        <source>Avertissement : impossible de créer le backup .old, tentative de remplacement direct.</source>
        <translation>Warning: unable to create the .old backup, trying a direct replacement.</translation>
    </message>
    <message>
        <source>Erreur critique E/S : impossible de finaliser le fichier .quorlix_project.</source>
        <translation>Critical I/O error: unable to finalize the .quorlix_project file.</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_project</source>
        <translation>Unable to read .quorlix_project</translation>
    </message>
    <message>
        <source>Erreur : Format de fichier projet (.quorlix_project) invalide.</source>
        <translation>Error: invalid project file format (.quorlix_project).</translation>
    </message>
    <message>
        <source>Erreur : le fichier projet (.quorlix_project) est au format %1, plus récent que celui que cette version sait lire (%2).</source>
        <translation>Error: the project file (.quorlix_project) uses format %1, newer than the one this version can read (%2).</translation>
    </message>
    <message>
        <source>Projet corrompu (IDs techniques projectId ou storeId manquants).</source>
        <translation>Corrupted project (technical IDs projectId or storeId missing).</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement de la session.</source>
        <translation>Failed to save the session.</translation>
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
        <translation>Project tree: root missing or invalid, an empty root is used.</translation>
    </message>
    <message>
        <source>Arbre du projet : la racine (identifiant ou type) a été réparée.</source>
        <translation>Project tree: the root (identifier or type) has been repaired.</translation>
    </message>
    <message>
        <source>Arbre du projet : %1 autres problèmes non affichés.</source>
        <translation>Project tree: %1 more problems not shown.</translation>
    </message>
    <message>
        <source>Arbre du projet : type inconnu pour « %1 », chargé comme entrée virtuelle.</source>
        <translation>Project tree: unknown type for “%1”, loaded as a virtual entry.</translation>
    </message>
    <message>
        <source>Arbre du projet : le fichier « %1 » n&apos;a pas d&apos;identifiant de stockage.</source>
        <translation>Project tree: the file “%1” has no storage identifier.</translation>
    </message>
    <message>
        <source>Arbre du projet : identifiant de stockage refusé pour « %1 » (%2).</source>
        <translation>Project tree: storage identifier rejected for “%1” (%2).</translation>
    </message>
    <message>
        <source>Arbre du projet : les enfants de « %1 » ne forment pas une liste.</source>
        <translation>Project tree: the children of “%1” are not a list.</translation>
    </message>
    <message>
        <source>Arbre du projet : un enfant de « %1 » n&apos;est pas un nœud.</source>
        <translation>Project tree: a child of “%1” is not a node.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>QUORLIX - Erreur</source>
        <translation>QUORLIX - Error</translation>
    </message>
    <message>
        <source>QUORLIX est deja en cours d&apos;execution.</source>
        <translation>QUORLIX is already running.</translation>
    </message>
    <message>
        <source>Veuillez fermer l&apos;autre instance 
 avant d&apos;en lancer une nouvelle.</source>
        <translation>Please close the other instance 
 before starting a new one.</translation>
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
        <translation>&lt;SP ADDR&gt;</translation>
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
        <translation>SET</translation>
    </message>
    <message>
        <source>CLEAR</source>
        <translation>CLEAR</translation>
    </message>
</context>
<context>
    <name>RunnerCheck</name>
    <message>
        <source>pas un programme ELF</source>
        <translation>not an ELF program</translation>
    </message>
    <message>
        <source>incomplet</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>programme d&apos;une autre machine</source>
        <translation>program for another machine</translation>
    </message>
    <message>
        <source>pas un programme exécutable</source>
        <translation>not an executable program</translation>
    </message>
    <message>
        <source>lien symbolique</source>
        <translation>symbolic link</translation>
    </message>
    <message>
        <source>absent</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>pas un fichier ordinaire</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>non exécutable</source>
        <translation>not executable</translation>
    </message>
    <message>
        <source>illisible</source>
        <translation>unreadable</translation>
    </message>
    <message>
        <source>différent de celui de l&apos;application</source>
        <translation>different from the application&apos;s</translation>
    </message>
    <message>
        <source>Le programme d&apos;exécution %1 est absent ou endommagé (%2) : Build &amp; Run ne peut pas fonctionner.</source>
        <translation>The runner program %1 is missing or damaged (%2): Build &amp; Run cannot work.</translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>Impossible d&apos;ouvrir « %1 » : %2</source>
        <translation>Cannot open “%1”: %2</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire (tube nommé, périphérique ou dossier) : il n&apos;est pas lu.</source>
        <translation>“%1” is not a regular file (named pipe, device or folder): it is not read.</translation>
    </message>
    <message>
        <source>Impossible de créer un fichier temporaire à côté de « %1 » : %2</source>
        <translation>Cannot create a temporary file next to “%1”: %2</translation>
    </message>
    <message>
        <source>Impossible de remplacer « %1 » : %2</source>
        <translation>Cannot replace “%1”: %2</translation>
    </message>
    <message>
        <source>Écriture de « %1 » interrompue : %2</source>
        <translation>Writing “%1” was cut short: %2</translation>
    </message>
    <message>
        <source>« %1 » est trop volumineux pour être lu (%2 octets).</source>
        <translation>“%1” is too large to be read (%2 bytes).</translation>
    </message>
    <message>
        <source>Impossible de lire « %1 » : %2</source>
        <translation>Cannot read “%1”: %2</translation>
    </message>
    <message>
        <source>Lecture de « %1 » interrompue.</source>
        <translation>Reading of “%1” interrupted.</translation>
    </message>
</context>
<context>
    <name>SessionController</name>
    <message>
        <source>QUORLIX : Prêt.</source>
        <translation>QUORLIX: Ready.</translation>
    </message>
    <message>
        <source>Projet ouvert : %1</source>
        <translation>Project open: %1</translation>
    </message>
</context>
<context>
    <name>TreeController</name>
    <message>
        <source>Fichier introuvable sur le disque : %1</source>
        <translation>File not found on disk: %1</translation>
    </message>
    <message>
        <source>Format %1 détecté. %2 symboles trouvés.</source>
        <translation>%1 format detected. %2 symbols found.</translation>
    </message>
    <message>
        <source>Format binaire non reconnu pour : %1</source>
        <translation>Unrecognized binary format for: %1</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Fichier</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Dossier</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Importer / Exporter</source>
        <translation>Import / Export</translation>
    </message>
    <message>
        <source>Importer des fichiers...</source>
        <translation>Import files...</translation>
    </message>
    <message>
        <source>Importer un dossier...</source>
        <translation>Import a folder...</translation>
    </message>
    <message>
        <source>Importer un projet...</source>
        <translation>Import a project...</translation>
    </message>
    <message>
        <source>Exporter le projet...</source>
        <translation>Export the project...</translation>
    </message>
    <message>
        <source>Exporter la sélection...</source>
        <translation>Export the selection...</translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Réorganiser les dossiers</source>
        <translation>Reorganize folders</translation>
    </message>
    <message>
        <source>Plugins</source>
        <translation>Plugins</translation>
    </message>
    <message>
        <source>Assembler le dossier : %1</source>
        <translation>Assemble folder: %1</translation>
    </message>
    <message>
        <source>Aucun fichier ASM trouvé dans : %1</source>
        <translation>No ASM file found in: %1</translation>
    </message>
    <message>
        <source>Total de fichiers à assembler : %1</source>
        <translation>Total files to assemble: %1</translation>
    </message>
    <message>
        <source>Assembler le fichier : %1</source>
        <translation>Assemble file: %1</translation>
    </message>
    <message>
        <source>Le fichier &apos;%1&apos; n&apos;est pas un fichier source valide (%2).</source>
        <translation>The file &apos;%1&apos; is not a valid source file (%2).</translation>
    </message>
    <message>
        <source>Aucun (pas de template)</source>
        <translation>None (no template)</translation>
    </message>
    <message>
        <source>Nom du fichier (ex: main.s)</source>
        <translation>File name (e.g. main.s)</translation>
    </message>
    <message>
        <source>Nouveau fichier</source>
        <translation>New file</translation>
    </message>
    <message>
        <source>Impossible de créer le fichier : %1</source>
        <translation>Unable to create the file: %1</translation>
    </message>
    <message>
        <source>Fichier créé : %1</source>
        <translation>File created: %1</translation>
    </message>
    <message>
        <source>Dossier système &apos;%1&apos; introuvable.</source>
        <translation>System folder &apos;%1&apos; not found.</translation>
    </message>
    <message>
        <source>Nouveau template</source>
        <translation>New template</translation>
    </message>
    <message>
        <source>Nom du template :</source>
        <translation>Template name:</translation>
    </message>
    <message>
        <source>Template créé dans le dossier système : %1</source>
        <translation>Template created in the system folder: %1</translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>Nom du dossier :</source>
        <translation>Folder name:</translation>
    </message>
    <message>
        <source>dossier</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>Dossier créé : %1</source>
        <translation>Folder created: %1</translation>
    </message>
    <message>
        <source>Renommage interdit</source>
        <translation>Renaming not allowed</translation>
    </message>
    <message>
        <source>Ce dossier est protégé.</source>
        <translation>This folder is protected.</translation>
    </message>
    <message>
        <source>Nouveau nom :</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>Nom refusé</source>
        <translation>Name rejected</translation>
    </message>
    <message>
        <source>Le nom « %1 » sortirait de son dossier : il ne peut contenir ni « / » ni « \ », ni être « . » ou « .. ».</source>
        <translation>The name “%1” would leave its folder: it may contain neither “/” nor “\”, nor be “.” or “..”.</translation>
    </message>
    <message>
        <source>Le fichier de stockage de « %1 » garde son ancienne extension.</source>
        <translation>The storage file of “%1” keeps its old extension.</translation>
    </message>
    <message>
        <source>Élément renommé : %1 -&gt; %2</source>
        <translation>Item renamed: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>%1 élément(s) copié(s).</source>
        <translation>%1 item(s) copied.</translation>
    </message>
    <message>
        <source>Opération annulée : impossible de coller un dossier dans lui-même.</source>
        <translation>Operation cancelled: a folder cannot be pasted into itself.</translation>
    </message>
    <message>
        <source>Collage terminé avec %1 échec(s).</source>
        <translation>Paste finished with %1 failure(s).</translation>
    </message>
    <message>
        <source>Collage terminé.</source>
        <translation>Paste finished.</translation>
    </message>
    <message>
        <source>Échec de la copie : %1</source>
        <translation>Copy failed: %1</translation>
    </message>
    <message>
        <source>Mémo non copié : %1</source>
        <translation>Memo not copied: %1</translation>
    </message>
    <message>
        <source>Suppression</source>
        <translation>Deletion</translation>
    </message>
    <message>
        <source>Confirmer la suppression ?</source>
        <translation>Confirm deletion?</translation>
    </message>
    <message>
        <source>DOSSIER</source>
        <translation>FOLDER</translation>
    </message>
    <message>
        <source>FICHIER</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>%1 %2 supprimé.</source>
        <translation>%1 %2 deleted.</translation>
    </message>
    <message>
        <source>Importer des fichiers</source>
        <translation>Import files</translation>
    </message>
    <message>
        <source>Tous les fichiers (*);;Objets (*.o *.obj);;Exécutables (*.exe *.elf *.com);;Assembleur (*.s *.asm)</source>
        <translation>All files (*);;Objects (*.o *.obj);;Executables (*.exe *.elf *.com);;Assembly (*.s *.asm)</translation>
    </message>
    <message>
        <source>Fichier importé : %1</source>
        <translation>File imported: %1</translation>
    </message>
    <message>
        <source>%1 fichier(s) importé(s) avec succès.</source>
        <translation>%1 file(s) imported successfully.</translation>
    </message>
    <message>
        <source>Importer un dossier complet</source>
        <translation>Import a whole folder</translation>
    </message>
    <message>
        <source>Dossier importé.</source>
        <translation>Folder imported.</translation>
    </message>
    <message>
        <source>Sélectionner le projet Quorlix à importer</source>
        <translation>Select the Quorlix project to import</translation>
    </message>
    <message>
        <source>Fusion du projet terminée avec succès.</source>
        <translation>Project merge completed successfully.</translation>
    </message>
    <message>
        <source>Sélectionner le dossier d&apos;exportation</source>
        <translation>Select the export folder</translation>
    </message>
    <message>
        <source>Le projet a été exporté avec succès dans : %1</source>
        <translation>The project was exported successfully to: %1</translation>
    </message>
    <message>
        <source>Exporter vers...</source>
        <translation>Export to...</translation>
    </message>
    <message>
        <source>Exportation de la sélection : %1 élément(s) non exporté(s).</source>
        <translation>Selection export: %1 item(s) not exported.</translation>
    </message>
    <message>
        <source>Exportation de la sélection réussie.</source>
        <translation>Selection exported successfully.</translation>
    </message>
    <message>
        <source>Nom refusé à l&apos;exportation : « %1 »</source>
        <translation>Name rejected on export: “%1”</translation>
    </message>
    <message>
        <source>Échec de l&apos;exportation : %1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>Fichier introuvable, non exporté : %1</source>
        <translation>File not found, not exported: %1</translation>
    </message>
    <message>
        <source>plugin éxecuté : %1</source>
        <translation>plugin executed: %1</translation>
    </message>
    <message>
        <source>Dossier importé en partie : certains fichiers manquent.</source>
        <translation>Folder partly imported: some files are missing.</translation>
    </message>
    <message>
        <source>Fusion du projet incomplète : certains fichiers manquent.</source>
        <translation>Project merge incomplete: some files are missing.</translation>
    </message>
    <message>
        <source>Le projet n&apos;a été exporté qu&apos;en partie dans : %1</source>
        <translation>The project was only partly exported to: %1</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire : il n&apos;est pas ouvert.</source>
        <translation>“%1” is not a regular file: it is not opened.</translation>
    </message>
</context>
<context>
    <name>UpdateEngine</name>
    <message>
        <source>Adresse du serveur de mise à jour refusée (https exigé ; http seulement vers 127.0.0.1 ou ::1) : %1</source>
        <translation>Update server address refused (https required; http only to 127.0.0.1 or ::1): %1</translation>
    </message>
</context>
<context>
    <name>WelcomeWidget</name>
    <message>
        <source> Open Project...</source>
        <translation> Open Project...</translation>
    </message>
    <message>
        <source> Create Project...</source>
        <translation> Create Project...</translation>
    </message>
    <message>
        <source>QUORLIX</source>
        <translation>QUORLIX</translation>
    </message>
    <message>
        <source>A S S E M B L Y   R E I N V E N T E D</source>
        <translation>A S S E M B L Y   R E I N V E N T E D</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Clear Recent</translation>
    </message>
    <message>
        <source>You have no recent projects. &lt;a href=&apos;open&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;Open&lt;/a&gt; a project or &lt;a href=&apos;create&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;create&lt;/a&gt; one to start.</source>
        <translation>You have no recent projects. &lt;a href=&apos;open&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;Open&lt;/a&gt; a project or &lt;a href=&apos;create&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;create&lt;/a&gt; one to start.</translation>
    </message>
    <message>
        <source>Historique</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment effacer la liste des projets récents ?</source>
        <translation>Do you really want to clear the list of recent projects?</translation>
    </message>
</context>
<context>
    <name>debugcontroller</name>
    <message>
        <source>Exporter le désassemblage QUORLIX</source>
        <translation>Export QUORLIX disassembly</translation>
    </message>
    <message>
        <source>analyse_export.txt</source>
        <translation>analysis_export.txt</translation>
    </message>
    <message>
        <source>Fichiers texte (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
</context>
<context>
    <name>frameTelemetry</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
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
        <translation>Snapshot refused: the folder %1 is a symbolic link.</translation>
    </message>
    <message>
        <source>Instantané refusé : l&apos;entrée .git du dossier %1 n&apos;est pas un dépôt propre au projet (fichier ou lien).</source>
        <translation>Snapshot refused: the .git entry of the folder %1 is not the project&apos;s own repository (file or link).</translation>
    </message>
    <message>
        <source>Instantané impossible : le dépôt du projet n&apos;a pas pu être créé.</source>
        <translation>Snapshot failed: the project repository could not be created.</translation>
    </message>
    <message>
        <source>Instantané impossible : git add a échoué.</source>
        <translation>Snapshot failed: git add failed.</translation>
    </message>
    <message>
        <source>Instantané impossible : git commit a échoué (%1).</source>
        <translation>Snapshot failed: git commit failed (%1).</translation>
    </message>
    <message>
        <source>Instantané impossible : git status a échoué.</source>
        <translation>Snapshot failed: git status failed.</translation>
    </message>
    <message>
        <source>Instantané refusé : le dépôt du dossier %1 définit le réglage git &quot;%2&quot;, qui exécuterait un programme.</source>
        <translation>Snapshot refused: the repository of the folder %1 sets the git setting &quot;%2&quot;, which would run a program.</translation>
    </message>
    <message>
        <source>Instantané refusé : le dépôt du dossier %1 renvoie hors du projet (.git/%2).</source>
        <translation>Snapshot refused: the repository of folder %1 points outside the project (.git/%2).</translation>
    </message>
    <message>
        <source>Instantané refusé : le dossier %1 contient un autre dépôt git (%2).</source>
        <translation>Snapshot refused: folder %1 contains another git repository (%2).</translation>
    </message>
</context>
<context>
    <name>updateInfo</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Mise à jour disponible</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>Redémarrer</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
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
