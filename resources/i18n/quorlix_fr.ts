<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="fr">
<context>
    <name>AsmSearchPanel</name>
    <message>
        <source>Rechercher...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remplacer par...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BinaryAnalyzer</name>
    <message>
        <source>Fichier trop volumineux pour l&apos;analyse (plus de %1 Mo) : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analyse du fichier interrompue : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 noms C++ affichés tels quels : leur forme lisible dépasse %2 Ko ou le budget du fichier.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BuildController</name>
    <message>
        <source>Aucun fichier ASM a assembler.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lancement du build complet...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format de fichier invalide pour l&apos;assemblage : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dossier de build refusé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>En-tête ignoré, nom refusé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deux sources produisent le même objet %1 : seul le dernier sera lié.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source refusée par le stockage : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L&apos;outil &apos;%1&apos; est introuvable sur ce système. Assurez-vous qu&apos;il est installé et présent dans votre variable d&apos;environnement PATH.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assemblage (%1) : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucun fichier objet a linker.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom de projet refusé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L&apos;outil d&apos;archivage est introuvable : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archivage Statique : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[DEBUG LINK] %1 %2 </source>
        <translation>[DEBUG LINK] %1 %2 </translation>
    </message>
    <message>
        <source>Liaison (%1) : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linker introuvable : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bibliothèque introuvable : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pas de bibliothèque C pour la cible %1 sur ce système : liaison sans elle (-nostdlib). Les fonctions d&apos;aide comme __aeabi_uidiv manquent alors, comme pour un firmware Bare Metal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Echec de l&apos;etape actuelle. Build interrompu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L&apos;outil s&apos;est terminé sans produire %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build termine : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de lancer &apos;%1&apos;. Vérifiez l&apos;installation et le PATH.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build interrompu : le projet a été fermé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le point d&apos;entrée %1 n&apos;est défini par aucun objet : liaison avec _start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pas de bibliothèque C pour la cible %1 sur ce système : liaison statique sans elle (-static -nostdlib), le programme fournit son propre _start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bibliothèque C ou bibliothèque introuvable pour la cible : installez-la, ou, si le programme fournit son propre _start, ajoutez -nostdlib -static aux Drapeaux Linker (Propriétés du projet, onglet Liaison).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogManager</name>
    <message>
        <source>Enregistrer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentationWidget</name>
    <message>
        <source>Chargement de la documentation...</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes de conversion...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> MÉMO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement de %1 : le fichier n&apos;a pas pu être écrit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement du mémo de %1 : le fichier mémo n&apos;a pas pu être écrit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Onglet fermé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier non enregistré</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ce fichier a été modifié.
Voulez-vous enregistrer les modifications ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichiers non enregistrés</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Des fichiers ont été modifiés.
Voulez-vous les enregistrer avant de continuer ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exécuter : aucun fichier ouvert.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exécuter : éditeur ASM introuvable dans l&apos;onglet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur système : Impossible de récupérer le storeId.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rechercher...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remplacer...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formater le code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cacher le mémo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Afficher le mémo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effacer le mémo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supprimer le mémo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer le fichier mémo associé ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>!!! ABORT: ProjectController est NULL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RESULTAT FINAL : Symbole introuvable partout.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExecutionController</name>
    <message>
        <source>⚠️ CRITIQUE : Déséquilibre de la pile détecté ! Le pointeur SP n&apos;est pas revenu à sa position initiale.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pile : Équilibrée (SP correctement restauré).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ABI : Convention d&apos;appel respectée (Registres préservés).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>⚠️ CRITIQUE : Violation ABI sur %1 (non restaurés).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>⚠️ CRITIQUE : La pile (SP) n&apos;est pas alignée sur 16 octets !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Execution annulee : echec de l&apos;assemblage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format de fichier invalide ou non supporté.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analyse du binaire : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucun symbole valide pour l&apos;exécution.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode Auto : symbole &apos;%1&apos; détecté (Score max).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watchdog disabled</source>
        <translation>Watchdog désactivé</translation>
    </message>
    <message>
        <source>Watchdog enabled: %1ms limit.</source>
        <translation>Watchdog activé : limite de %1 ms.</translation>
    </message>
    <message>
        <source>Exécution isolée (Sandbox active).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERREUR : Runner introuvable ! %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Runner] Arguments : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERREUR : Runner introuvable ! Assurez-vous qu&apos;il est dans : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Programme introuvable ou illisible : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de lancer le runner : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Execution limit exceeded: Runner process terminated.</source>
        <translation>Limite d&apos;exécution dépassée : processus du Runner arrêté.</translation>
    </message>
    <message>
        <source>⚠️ Force Kill : Le processus met du temps à libérer les ressources.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>⚠️ SÉCURITÉ : Spam détecté (&gt;20Ko). Exécution stoppée net.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le programme s&apos;est terminé avec le code : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exécution terminée avec succès.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRASH DETECTED: %1 [Dylib Addr: 0x%2]</source>
        <translation>PLANTAGE DÉTECTÉ : %1 [Adr. Dylib : 0x%2]</translation>
    </message>
    <message>
        <source>Exécution annulée : le build a été refusé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dossier d&apos;exécution refusé : %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InspectionFooter</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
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
        <translation>Compiler</translation>
    </message>
    <message>
        <source>QUORLIX - AArch64 Assembly Development Environment</source>
        <translation>QUORLIX - Environnement de développement en assembleur AArch64</translation>
    </message>
    <message>
        <source>Contrat de Licence QUORLIX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LICENCE D’UTILISATION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>J&apos;accepte les conditions et je lance QUORLIX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>À propos de QUORLIX</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation>Compilation</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Langues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADD</source>
        <translation>ADR</translation>
    </message>
    <message>
        <source>DATA</source>
        <translation>DONNÉES</translation>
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
        <translation>Syntaxe</translation>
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
        <translation>Symboles</translation>
    </message>
    <message>
        <source>SYMBOLS</source>
        <translation>SYMBOLES</translation>
    </message>
    <message>
        <source>ADDR</source>
        <translation>ADR</translation>
    </message>
    <message>
        <source>VIEW</source>
        <translation>VUE</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prêt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Nouveau projet…</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Ouvrir un projet…</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Tout enregistrer</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Build Project</source>
        <translation>Compiler le projet</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Clean Build</source>
        <translation>Nettoyer la compilation</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Fermer le projet</translation>
    </message>
    <message>
        <source>Meta+W</source>
        <translation>Meta+W</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Nettoyer</translation>
    </message>
    <message>
        <source>Français</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anglais</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Espagnol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allemand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Réinitialiser la disposition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tout replier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau Fichier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau Dossier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Filtrer les résultats...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Snapshot : décris ton changement...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registers</source>
        <translation>Registres</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Explorateur</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Assembly</source>
        <translation>Assembleur</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Mémoire</translation>
    </message>
    <message>
        <source>%1 Fichiers | %2 Dossiers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet fermé : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode Custom : L&apos;architecture sélectionnée est purement indicative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assemblage terminé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec assemblage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debugger prêt : %1 segment(s) chargé(s) | %2 bits | page : %3 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source introuvable pour &apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;. Le symbole est peut-être externe.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucun projet ouvert pour le commit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snapshot Git créé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec de la création du projet. Veuillez réessayer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouvrir un projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ce projet n’existe plus 
%1 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet récent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fermer le projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucun projet ouvert.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Propriétés du projet mises à jour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exécuter : aucun fichier valide ouvert.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 : Aucun résultat trouvé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 : %2 occurrence(s) trouvée(s) dans %3 fichier(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cacher le mémo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Afficher le mémo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effacer le mémo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   Nouveau projet  Ctrl + N
 Ouvrir un projet  Ctrl + O
      Enregistrer  Ctrl + S
 Tout enregistrer  Ctrl + Shift + S
          Quitter  Ctrl + Q</source>
        <translation>   Nouveau projet  Ctrl + N
 Ouvrir un projet  Ctrl + O
      Enregistrer  Ctrl + S
 Tout enregistrer  Ctrl + Maj + S
          Quitter  Ctrl + Q</translation>
    </message>
    <message>
        <source>Aucun symbole disponible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporter la table des symboles (Listing complet)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier Texte (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QUORLIX n&apos;a pas pu être relancé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La langue choisie s&apos;appliquera au prochain démarrage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changement de langue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L&apos;application doit redémarrer pour appliquer les changements.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exécution interrompue : aucun verdict</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectConfigDialog</name>
    <message>
        <source>Configuration du projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom du projet *</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ex: MyAsmProjet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description *</source>
        <translation>Description *</translation>
    </message>
    <message>
        <source>Description du projet...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eplacement du projet *</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parcourir...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Architecture cible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ARMv7-M (32-bit)</source>
        <translation>ARMv7-M (32 bits)</translation>
    </message>
    <message>
        <source>ARMv8-M (32-bit Secure Embedded)</source>
        <translation>ARMv8-M (32 bits Secure Embedded)</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format d&apos;objet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modèle d&apos;ABI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type de projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Compilation</translation>
    </message>
    <message>
        <source>Assembleur</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ex: C:/Tools/my-asm.exe or /opt/bin/special-as</source>
        <translation>ex: C:/Tools/my-asm.exe ou /opt/bin/special-as</translation>
    </message>
    <message>
        <source>Syntaxe ASM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point d&apos;entrée</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>_start</source>
        <translation>_start</translation>
    </message>
    <message>
        <source>Détection auto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drapeaux Assembleur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Liaison</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bibliothèques à lier au projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moteur de liaison</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ex: opt/bin/special-ld</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options de liaison</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporter les symboles globaux</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drapeaux Linker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runner</source>
        <translation>Runner</translation>
    </message>
    <message>
        <source>Configuration de l&apos;environnement d&apos;exécution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto (Natif)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chemin vers le binaire (ex: QEMU)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arguments additionnels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(ports, debug, etc.)</source>
        <translation>(ports, debug, etc.)</translation>
    </message>
    <message>
        <source>Isoler l&apos;exécution (Sandbox)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activer l&apos;introspection (Trampoline)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vérification stricte de l&apos;ABI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note sur l&apos;exécution :
Le Runner est l&apos;environnement qui accueille votre binaire après son assemblage.
Mode Auto : Utilise le moteur natif de QUORLIX pour votre architecture actuelle.

Mode Custom (Simulateur) : Permet d&apos;émuler une autre plateforme (ex: QEMU pour RISC-V ou x86_64 sur Mac). 

Note : Le programme sera exécuté systématiquement dans le dossier (Sandbox) de votre projet pour isoler ses fichiers temporaires et protéger vos sources.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Propriétés : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veuillez saisir un nom et un chemin pour le projet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caractères interdits : \ / : * ? &quot; &lt; &gt; | ou terminer par &apos;.&apos; ou espace.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choisir l&apos;emplacement du projet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sélectionner l&apos;assembleur custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tous les fichiers (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sélectionner le linker custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sélectionner le simulateur (QEMU ou autre)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajouter des bibliothèques</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bibliothèques (*.a *.so *.dylib *.lib);;Tous les fichiers (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Executable Application</source>
        <translation>Application exécutable</translation>
    </message>
    <message>
        <source>Dynamic Library</source>
        <translation>Bibliothèque dynamique</translation>
    </message>
    <message>
        <source>Static Library</source>
        <translation>Bibliothèque statique</translation>
    </message>
    <message>
        <source>Bare Metal Firmware</source>
        <translation>Firmware Bare Metal</translation>
    </message>
    <message>
        <source>Shared Object (Plugin)</source>
        <translation>Objet partagé (plug-in)</translation>
    </message>
    <message>
        <source>Isolated Function</source>
        <translation>Fonction isolée</translation>
    </message>
    <message>
        <source>ARM Unified Syntax (UAL)</source>
        <translation>Syntaxe unifiée ARM (UAL)</translation>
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
        <translation>Binaire brut (.bin)</translation>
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
        <translation>EABI (embarqué)</translation>
    </message>
</context>
<context>
    <name>ProjectController</name>
    <message>
        <source>Échec de la mise à jour du fichier .quorlix_project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paramètres du projet mis à jour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur système : SettingsController non initialisé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Un projet QUORLIX semble déjà exister dans ce dossier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le dossier de destination existe déjà et n&apos;est pas vide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de créer les dossiers du projet sur le disque.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau projet créé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le dossier sélectionné n&apos;est pas un projet QUORLIX valide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corruption du fichier .quorlix_store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Migration : Le dossier &apos;include&apos; a été converti en &apos;%1&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet chargé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet fermé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet invalide (root vide).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet corrompu (storeId manquant dans .quorlix_project).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_store pour vérification.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier .quorlix_store invalide (pas un objet).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incohérence: storeId différent entre .quorlix_project et .quorlix_store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec sauvegarde : impossible de conserver le fichier .quorlix_store d&apos;origine, il n&apos;est pas remplacé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le fichier .quorlix_store d&apos;origine est conservé sous %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec sauvegarde : erreur d&apos;écriture JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avertissement : impossible de créer le backup du store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Structure du projet sauvegardée.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_store</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mémo associé supprimé (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export : l&apos;élément « %1 » a un nom inutilisable comme chemin, il est ignoré.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export : impossible de créer le dossier « %1 ».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export : « %1 » n&apos;a pas d&apos;identifiant de stockage valide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export : la copie de « %1 » a échoué.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export : la copie du mémo de « %1 » a échoué.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import : le dossier « %1 » est ignoré (lien vers un dossier parent).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import : la copie de « %1 » a échoué.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import : la copie du mémo de « %1 » a échoué.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avertissement : impossible de créer le backup .old, tentative de remplacement direct.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur critique E/S : impossible de finaliser le fichier .quorlix_project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur : Format de fichier projet (.quorlix_project) invalide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur : le fichier projet (.quorlix_project) est au format %1, plus récent que celui que cette version sait lire (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet corrompu (IDs techniques projectId ou storeId manquants).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement de la session.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectModel</name>
    <message>
        <source>STORE</source>
        <translation>STOCKAGE</translation>
    </message>
    <message>
        <source>Arbre du projet : racine absente ou invalide, une racine vide est utilisée.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arbre du projet : la racine (identifiant ou type) a été réparée.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arbre du projet : %1 autres problèmes non affichés.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arbre du projet : type inconnu pour « %1 », chargé comme entrée virtuelle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arbre du projet : le fichier « %1 » n&apos;a pas d&apos;identifiant de stockage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arbre du projet : identifiant de stockage refusé pour « %1 » (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arbre du projet : les enfants de « %1 » ne forment pas une liste.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arbre du projet : un enfant de « %1 » n&apos;est pas un nœud.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>QUORLIX - Erreur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QUORLIX est deja en cours d&apos;execution.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veuillez fermer l&apos;autre instance 
 avant d&apos;en lancer une nouvelle.</source>
        <translation type="unfinished"></translation>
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
        <translation>PILE</translation>
    </message>
    <message>
        <source>FLAGS</source>
        <translation>INDICATEURS</translation>
    </message>
    <message>
        <source>&lt;SP ADR&gt;</source>
        <translation type="unfinished"></translation>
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
        <translation>ACTIF</translation>
    </message>
    <message>
        <source>CLEAR</source>
        <translation>INACTIF</translation>
    </message>
</context>
<context>
    <name>RunnerCheck</name>
    <message>
        <source>pas un programme ELF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>incomplet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>programme d&apos;une autre machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pas un programme exécutable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lien symbolique</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>absent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pas un fichier ordinaire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>non exécutable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>illisible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>différent de celui de l&apos;application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le programme d&apos;exécution %1 est absent ou endommagé (%2) : Build &amp; Run ne peut pas fonctionner.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>Impossible d&apos;ouvrir « %1 » : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire (tube nommé, périphérique ou dossier) : il n&apos;est pas lu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de créer un fichier temporaire à côté de « %1 » : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de remplacer « %1 » : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Écriture de « %1 » interrompue : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>« %1 » est trop volumineux pour être lu (%2 octets).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de lire « %1 » : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lecture de « %1 » interrompue.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionController</name>
    <message>
        <source>QUORLIX : Prêt.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projet ouvert : %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TreeController</name>
    <message>
        <source>Fichier introuvable sur le disque : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format %1 détecté. %2 symboles trouvés.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format binaire non reconnu pour : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dossier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importer / Exporter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importer des fichiers...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importer un dossier...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importer un projet...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporter le projet...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporter la sélection...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réorganiser les dossiers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plugins</source>
        <translation>Plug-ins</translation>
    </message>
    <message>
        <source>Assembler le dossier : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucun fichier ASM trouvé dans : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total de fichiers à assembler : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assembler le fichier : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le fichier &apos;%1&apos; n&apos;est pas un fichier source valide (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucun (pas de template)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom du fichier (ex: main.s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau fichier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de créer le fichier : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier créé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dossier système &apos;%1&apos; introuvable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom du template :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template créé dans le dossier système : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom du dossier :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dossier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dossier créé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renommage interdit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ce dossier est protégé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nouveau nom :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom refusé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le nom « %1 » sortirait de son dossier : il ne peut contenir ni « / » ni « \ », ni être « . » ou « .. ».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le fichier de stockage de « %1 » garde son ancienne extension.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Élément renommé : %1 -&gt; %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 élément(s) copié(s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opération annulée : impossible de coller un dossier dans lui-même.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collage terminé avec %1 échec(s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collage terminé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec de la copie : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mémo non copié : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suppression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmer la suppression ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DOSSIER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FICHIER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 supprimé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importer des fichiers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tous les fichiers (*);;Objets (*.o *.obj);;Exécutables (*.exe *.elf *.com);;Assembleur (*.s *.asm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier importé : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fichier(s) importé(s) avec succès.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importer un dossier complet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dossier importé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sélectionner le projet Quorlix à importer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fusion du projet terminée avec succès.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sélectionner le dossier d&apos;exportation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le projet a été exporté avec succès dans : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporter vers...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exportation de la sélection : %1 élément(s) non exporté(s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exportation de la sélection réussie.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom refusé à l&apos;exportation : « %1 »</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Échec de l&apos;exportation : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichier introuvable, non exporté : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plugin éxecuté : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dossier importé en partie : certains fichiers manquent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fusion du projet incomplète : certains fichiers manquent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le projet n&apos;a été exporté qu&apos;en partie dans : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire : il n&apos;est pas ouvert.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateEngine</name>
    <message>
        <source>Adresse du serveur de mise à jour refusée (https exigé ; http seulement vers 127.0.0.1 ou ::1) : %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WelcomeWidget</name>
    <message>
        <source> Open Project...</source>
        <translation> Ouvrir un projet…</translation>
    </message>
    <message>
        <source> Create Project...</source>
        <translation> Créer un projet…</translation>
    </message>
    <message>
        <source>QUORLIX</source>
        <translation>QUORLIX</translation>
    </message>
    <message>
        <source>A S S E M B L Y   R E I N V E N T E D</source>
        <translation>A S S E M B L E U R   R É I N V E N T É</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Récents</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Effacer les récents</translation>
    </message>
    <message>
        <source>You have no recent projects. &lt;a href=&apos;open&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;Open&lt;/a&gt; a project or &lt;a href=&apos;create&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;create&lt;/a&gt; one to start.</source>
        <translation>Vous n&apos;avez aucun projet récent. &lt;a href=&apos;open&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;Ouvrez&lt;/a&gt; un projet ou &lt;a href=&apos;create&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;créez-en&lt;/a&gt; un pour commencer.</translation>
    </message>
    <message>
        <source>Historique</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voulez-vous vraiment effacer la liste des projets récents ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>debugcontroller</name>
    <message>
        <source>Exporter le désassemblage QUORLIX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyse_export.txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fichiers texte (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frameTelemetry</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instantané refusé : l&apos;entrée .git du dossier %1 n&apos;est pas un dépôt propre au projet (fichier ou lien).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instantané impossible : le dépôt du projet n&apos;a pas pu être créé.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instantané impossible : git add a échoué.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instantané impossible : git commit a échoué (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instantané impossible : git status a échoué.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instantané refusé : le dépôt du dossier %1 définit le réglage git &quot;%2&quot;, qui exécuterait un programme.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instantané refusé : le dépôt du dossier %1 renvoie hors du projet (.git/%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instantané refusé : le dossier %1 contient un autre dépôt git (%2).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>updateInfo</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Mise à jour disponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redémarrer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation type="unfinished"></translation>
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
