<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="fr">
<context>
    <name>AsmSearchPanel</name>
    <message>
        <source>Rechercher...</source>
        <translation>Buscar...</translation>
    </message>
    <message>
        <source>Remplacer par...</source>
        <translation>Reemplazar por...</translation>
    </message>
</context>
<context>
    <name>BinaryAnalyzer</name>
    <message>
        <source>Fichier trop volumineux pour l&apos;analyse (plus de %1 Mo) : %2</source>
        <translation>Archivo demasiado grande para analizarlo (más de %1 MB): %2</translation>
    </message>
    <message>
        <source>Analyse du fichier interrompue : %1</source>
        <translation>Análisis del archivo interrumpido: %1</translation>
    </message>
    <message>
        <source>%1 noms C++ affichés tels quels : leur forme lisible dépasse %2 Ko ou le budget du fichier.</source>
        <translation>%1 nombres C++ mostrados tal cual: su forma legible supera %2 KB o el presupuesto del archivo.</translation>
    </message>
</context>
<context>
    <name>BuildController</name>
    <message>
        <source>Aucun fichier ASM a assembler.</source>
        <translation>Ningún archivo ASM que ensamblar.</translation>
    </message>
    <message>
        <source>Lancement du build complet...</source>
        <translation>Iniciando la compilación completa...</translation>
    </message>
    <message>
        <source>Format de fichier invalide pour l&apos;assemblage : %1</source>
        <translation>Formato de archivo no válido para el ensamblado: %1</translation>
    </message>
    <message>
        <source>Dossier de build refusé : %1</source>
        <translation>Carpeta de compilación rechazada: %1</translation>
    </message>
    <message>
        <source>En-tête ignoré, nom refusé : %1</source>
        <translation>Cabecera omitida, nombre rechazado: %1</translation>
    </message>
    <message>
        <source>Deux sources produisent le même objet %1 : seul le dernier sera lié.</source>
        <translation>Dos fuentes producen el mismo objeto %1: solo se enlazará el último.</translation>
    </message>
    <message>
        <source>Source refusée par le stockage : %1</source>
        <translation>Fuente rechazada por el almacenamiento: %1</translation>
    </message>
    <message>
        <source>L&apos;outil &apos;%1&apos; est introuvable sur ce système. Assurez-vous qu&apos;il est installé et présent dans votre variable d&apos;environnement PATH.</source>
        <translation>La herramienta &apos;%1&apos; no se encuentra en este sistema. Asegúrese de que está instalada y presente en su variable de entorno PATH.</translation>
    </message>
    <message>
        <source>Assemblage (%1) : %2</source>
        <translation>Ensamblado (%1): %2</translation>
    </message>
    <message>
        <source>Aucun fichier objet a linker.</source>
        <translation>Ningún archivo objeto que enlazar.</translation>
    </message>
    <message>
        <source>Nom de projet refusé : %1</source>
        <translation>Nombre de proyecto rechazado: %1</translation>
    </message>
    <message>
        <source>L&apos;outil d&apos;archivage est introuvable : %1</source>
        <translation>Archivador no encontrado: %1</translation>
    </message>
    <message>
        <source>Archivage Statique : %1</source>
        <translation>Archivo estático: %1</translation>
    </message>
    <message>
        <source>[DEBUG LINK] %1 %2 </source>
        <translation>[DEBUG LINK] %1 %2 </translation>
    </message>
    <message>
        <source>Liaison (%1) : %2</source>
        <translation>Enlazado (%1): %2</translation>
    </message>
    <message>
        <source>Linker introuvable : %1</source>
        <translation>Enlazador no encontrado: %1</translation>
    </message>
    <message>
        <source>Bibliothèque introuvable : %1</source>
        <translation>Biblioteca no encontrada: %1</translation>
    </message>
    <message>
        <source>Pas de bibliothèque C pour la cible %1 sur ce système : liaison sans elle (-nostdlib). Les fonctions d&apos;aide comme __aeabi_uidiv manquent alors, comme pour un firmware Bare Metal.</source>
        <translation>No hay biblioteca C para el destino %1 en este sistema: se enlaza sin ella (-nostdlib). Faltan entonces funciones auxiliares como __aeabi_uidiv, como en un firmware Bare Metal.</translation>
    </message>
    <message>
        <source>Echec de l&apos;etape actuelle. Build interrompu.</source>
        <translation>Ha fallado el paso actual. Compilación interrumpida.</translation>
    </message>
    <message>
        <source>L&apos;outil s&apos;est terminé sans produire %1.</source>
        <translation>La herramienta terminó sin producir %1.</translation>
    </message>
    <message>
        <source>Build termine : %1</source>
        <translation>Compilación terminada: %1</translation>
    </message>
    <message>
        <source>Impossible de lancer &apos;%1&apos;. Vérifiez l&apos;installation et le PATH.</source>
        <translation>No se puede iniciar &apos;%1&apos;. Compruebe la instalación y el PATH.</translation>
    </message>
    <message>
        <source>Build interrompu : le projet a été fermé.</source>
        <translation>Compilación interrumpida: el proyecto se ha cerrado.</translation>
    </message>
    <message>
        <source>Le point d&apos;entrée %1 n&apos;est défini par aucun objet : liaison avec _start.</source>
        <translation>El punto de entrada %1 no está definido por ningún objeto: enlazando con _start.</translation>
    </message>
    <message>
        <source>Pas de bibliothèque C pour la cible %1 sur ce système : liaison statique sans elle (-static -nostdlib), le programme fournit son propre _start.</source>
        <translation>No hay biblioteca C para el destino %1 en este sistema: enlace estático sin ella (-static -nostdlib); el programa aporta su propio _start.</translation>
    </message>
    <message>
        <source>Bibliothèque C ou bibliothèque introuvable pour la cible : installez-la, ou, si le programme fournit son propre _start, ajoutez -nostdlib -static aux Drapeaux Linker (Propriétés du projet, onglet Liaison).</source>
        <translation>Biblioteca C u otra biblioteca no encontrada para el destino: instálela o, si el programa aporta su propio _start, añada -nostdlib -static a las Opciones del enlazador (Propiedades del proyecto, pestaña Enlazado).</translation>
    </message>
</context>
<context>
    <name>DialogManager</name>
    <message>
        <source>Enregistrer</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation>Descartar</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>DocumentationWidget</name>
    <message>
        <source>Chargement de la documentation...</source>
        <translation>Cargando la documentación...</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Documentación</translation>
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
        <translation>Estructura guardada tras mover varios elementos.</translation>
    </message>
    <message>
        <source>Notes de conversion...</source>
        <translation>Notas de conversión...</translation>
    </message>
    <message>
        <source> MÉMO</source>
        <translation> NOTA</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement de %1 : le fichier n&apos;a pas pu être écrit.</source>
        <translation>Error al guardar %1: no se pudo escribir el archivo.</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement du mémo de %1 : le fichier mémo n&apos;a pas pu être écrit.</source>
        <translation>Error al guardar la nota de %1: no se pudo escribir el archivo de la nota.</translation>
    </message>
    <message>
        <source>Onglet fermé : %1</source>
        <translation>Pestaña cerrada: %1</translation>
    </message>
    <message>
        <source>Fichier non enregistré</source>
        <translation>Archivo sin guardar</translation>
    </message>
    <message>
        <source>Ce fichier a été modifié.
Voulez-vous enregistrer les modifications ?</source>
        <translation>Este archivo ha sido modificado.
¿Desea guardar los cambios?</translation>
    </message>
    <message>
        <source>Fichiers non enregistrés</source>
        <translation>Archivos sin guardar</translation>
    </message>
    <message>
        <source>Des fichiers ont été modifiés.
Voulez-vous les enregistrer avant de continuer ?</source>
        <translation>Se han modificado algunos archivos.
¿Desea guardarlos antes de continuar?</translation>
    </message>
    <message>
        <source>Exécuter : aucun fichier ouvert.</source>
        <translation>Ejecutar: no hay ningún archivo abierto.</translation>
    </message>
    <message>
        <source>Exécuter : éditeur ASM introuvable dans l&apos;onglet.</source>
        <translation>Ejecutar: no se encontró el editor ASM en la pestaña.</translation>
    </message>
    <message>
        <source>Erreur système : Impossible de récupérer le storeId.</source>
        <translation>Error del sistema: no se puede obtener el storeId.</translation>
    </message>
    <message>
        <source>Rechercher...</source>
        <translation>Buscar...</translation>
    </message>
    <message>
        <source>Remplacer...</source>
        <translation>Reemplazar...</translation>
    </message>
    <message>
        <source>Formater le code</source>
        <translation>Formatear el código</translation>
    </message>
    <message>
        <source>Cacher le mémo</source>
        <translation>Ocultar la nota</translation>
    </message>
    <message>
        <source>Afficher le mémo</source>
        <translation>Mostrar la nota</translation>
    </message>
    <message>
        <source>Effacer le mémo</source>
        <translation>Vaciar la nota</translation>
    </message>
    <message>
        <source>Supprimer le mémo</source>
        <translation>Eliminar la nota</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer le fichier mémo associé ?</source>
        <translation>¿Seguro que desea eliminar el archivo de nota asociado?</translation>
    </message>
    <message>
        <source>!!! ABORT: ProjectController est NULL</source>
        <translation>!!! ABORT: ProjectController es NULL</translation>
    </message>
    <message>
        <source>RESULTAT FINAL : Symbole introuvable partout.</source>
        <translation>RESULTADO FINAL: símbolo no encontrado en ningún sitio.</translation>
    </message>
</context>
<context>
    <name>ExecutionController</name>
    <message>
        <source>⚠️ CRITIQUE : Déséquilibre de la pile détecté ! Le pointeur SP n&apos;est pas revenu à sa position initiale.</source>
        <translation>⚠️ CRÍTICO: ¡desequilibrio de la pila detectado! El puntero SP no volvió a su posición inicial.</translation>
    </message>
    <message>
        <source>Pile : Équilibrée (SP correctement restauré).</source>
        <translation>Pila: equilibrada (SP restaurado correctamente).</translation>
    </message>
    <message>
        <source>ABI : Convention d&apos;appel respectée (Registres préservés).</source>
        <translation>ABI: convención de llamada respetada (registros preservados).</translation>
    </message>
    <message>
        <source>⚠️ CRITIQUE : Violation ABI sur %1 (non restaurés).</source>
        <translation>⚠️ CRÍTICO: violación de la ABI en %1 (no restaurados).</translation>
    </message>
    <message>
        <source>⚠️ CRITIQUE : La pile (SP) n&apos;est pas alignée sur 16 octets !</source>
        <translation>⚠️ CRÍTICO: ¡la pila (SP) no está alineada a 16 bytes!</translation>
    </message>
    <message>
        <source>Execution annulee : echec de l&apos;assemblage.</source>
        <translation>Ejecución cancelada: falló el ensamblado.</translation>
    </message>
    <message>
        <source>Format de fichier invalide ou non supporté.</source>
        <translation>Formato de archivo no válido o no admitido.</translation>
    </message>
    <message>
        <source>Analyse du binaire : %1</source>
        <translation>Análisis del binario: %1</translation>
    </message>
    <message>
        <source>Aucun symbole valide pour l&apos;exécution.</source>
        <translation>Ningún símbolo válido para la ejecución.</translation>
    </message>
    <message>
        <source>Mode Auto : symbole &apos;%1&apos; détecté (Score max).</source>
        <translation>Modo automático: símbolo &apos;%1&apos; detectado (puntuación máxima).</translation>
    </message>
    <message>
        <source>Watchdog disabled</source>
        <translation>Watchdog desactivado</translation>
    </message>
    <message>
        <source>Watchdog enabled: %1ms limit.</source>
        <translation>Watchdog activado: límite de %1 ms.</translation>
    </message>
    <message>
        <source>Exécution isolée (Sandbox active).</source>
        <translation>Ejecución aislada (sandbox activo).</translation>
    </message>
    <message>
        <source>ERREUR : Runner introuvable ! %1</source>
        <translation>ERROR: ¡runner no encontrado! %1</translation>
    </message>
    <message>
        <source>[Runner] Arguments : %1</source>
        <translation>[Runner] Argumentos: %1</translation>
    </message>
    <message>
        <source>ERREUR : Runner introuvable ! Assurez-vous qu&apos;il est dans : %1</source>
        <translation>ERROR: ¡runner no encontrado! Asegúrese de que está en: %1</translation>
    </message>
    <message>
        <source>Programme introuvable ou illisible : %1</source>
        <translation>Programa no encontrado o ilegible: %1</translation>
    </message>
    <message>
        <source>Impossible de lancer le runner : %1</source>
        <translation>No se puede iniciar el runner: %1</translation>
    </message>
    <message>
        <source>Execution limit exceeded: Runner process terminated.</source>
        <translation>Límite de ejecución superado: proceso del runner terminado.</translation>
    </message>
    <message>
        <source>⚠️ Force Kill : Le processus met du temps à libérer les ressources.</source>
        <translation>⚠️ Terminación forzada: el proceso tarda en liberar sus recursos.</translation>
    </message>
    <message>
        <source>⚠️ SÉCURITÉ : Spam détecté (&gt;20Ko). Exécution stoppée net.</source>
        <translation>⚠️ SEGURIDAD: exceso de salida detectado (&gt;20 KB). Ejecución detenida.</translation>
    </message>
    <message>
        <source>Le programme s&apos;est terminé avec le code : %1</source>
        <translation>El programa terminó con el código: %1</translation>
    </message>
    <message>
        <source>Exécution terminée avec succès.</source>
        <translation>Ejecución terminada con éxito.</translation>
    </message>
    <message>
        <source>CRASH DETECTED: %1 [Dylib Addr: 0x%2]</source>
        <translation>FALLO DETECTADO: %1 [Dir. Dylib: 0x%2]</translation>
    </message>
    <message>
        <source>Exécution annulée : le build a été refusé.</source>
        <translation>Ejecución cancelada: se rechazó la compilación.</translation>
    </message>
    <message>
        <source>Dossier d&apos;exécution refusé : %1</source>
        <translation>Carpeta de ejecución rechazada: %1</translation>
    </message>
</context>
<context>
    <name>InspectionFooter</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Page ../..</source>
        <translation>Página ../..</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Build</source>
        <translation>Compilar</translation>
    </message>
    <message>
        <source>QUORLIX - AArch64 Assembly Development Environment</source>
        <translation>QUORLIX - Entorno de desarrollo en ensamblador AArch64</translation>
    </message>
    <message>
        <source>Contrat de Licence QUORLIX</source>
        <translation>Contrato de licencia de QUORLIX</translation>
    </message>
    <message>
        <source>LICENCE D’UTILISATION</source>
        <translation>LICENCIA DE USO</translation>
    </message>
    <message>
        <source>J&apos;accepte les conditions et je lance QUORLIX</source>
        <translation>Acepto las condiciones e inicio QUORLIX</translation>
    </message>
    <message>
        <source>À propos de QUORLIX</source>
        <translation>Acerca de QUORLIX</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>QUORLIX</source>
        <translation>QUORLIX</translation>
    </message>
    <message>
        <source>Système</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Aplicación</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Compilation</source>
        <translation>Compilación</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Langues</source>
        <translation>Idiomas</translation>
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
        <translation>Segmentos</translation>
    </message>
    <message>
        <source>Syntax</source>
        <translation>Sintaxis</translation>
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
        <translation>Símbolos</translation>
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
        <translation>Referencias</translation>
    </message>
    <message>
        <source>Prêt</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Abrir proyecto</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Guardar todo</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Build Project</source>
        <translation>Compilar proyecto</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Clean Build</source>
        <translation>Limpiar compilación</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Documentación</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Cerrar proyecto</translation>
    </message>
    <message>
        <source>Meta+W</source>
        <translation>Meta+W</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>Francés</translation>
    </message>
    <message>
        <source>Anglais</source>
        <translation>Inglés</translation>
    </message>
    <message>
        <source>Espagnol</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>Allemand</source>
        <translation>Alemán</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Réinitialiser la disposition</source>
        <translation>Restablecer disposición</translation>
    </message>
    <message>
        <source>Exporter</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Tout replier</source>
        <translation>Contraer todo</translation>
    </message>
    <message>
        <source>Nouveau Fichier</source>
        <translation>Nuevo archivo</translation>
    </message>
    <message>
        <source>Nouveau Dossier</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Filtrer les résultats...</source>
        <translation>Filtrar resultados...</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Proyecto</translation>
    </message>
    <message>
        <source>Snapshot : décris ton changement...</source>
        <translation>Instantánea: describe tu cambio...</translation>
    </message>
    <message>
        <source>Registers</source>
        <translation>Registros</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Explorador</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navegación</translation>
    </message>
    <message>
        <source>Assembly</source>
        <translation>Ensamblador</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memoria</translation>
    </message>
    <message>
        <source>%1 Fichiers | %2 Dossiers</source>
        <translation>%1 archivos | %2 carpetas</translation>
    </message>
    <message>
        <source>Projet fermé : </source>
        <translation>Proyecto cerrado: </translation>
    </message>
    <message>
        <source>Mode Custom : L&apos;architecture sélectionnée est purement indicative</source>
        <translation>Modo personalizado: la arquitectura seleccionada es solo indicativa</translation>
    </message>
    <message>
        <source>Assemblage terminé</source>
        <translation>Ensamblado terminado</translation>
    </message>
    <message>
        <source>Échec assemblage</source>
        <translation>Ensamblado fallido</translation>
    </message>
    <message>
        <source>Debugger prêt : %1 segment(s) chargé(s) | %2 bits | page : %3 </source>
        <translation>Depurador listo: %1 segmento(s) cargado(s) | %2 bits | página: %3 </translation>
    </message>
    <message>
        <source>Source introuvable pour &apos;</source>
        <translation>No se encontró la fuente de &apos;</translation>
    </message>
    <message>
        <source>&apos;. Le symbole est peut-être externe.</source>
        <translation>&apos;. Puede que el símbolo sea externo.</translation>
    </message>
    <message>
        <source>Aucun projet ouvert pour le commit.</source>
        <translation>No hay ningún proyecto abierto para el commit.</translation>
    </message>
    <message>
        <source>Snapshot Git créé : %1</source>
        <translation>Instantánea Git creada: %1</translation>
    </message>
    <message>
        <source>Nouveau projet</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>Échec de la création du projet. Veuillez réessayer.</source>
        <translation>No se pudo crear el proyecto. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Ouvrir un projet</source>
        <translation>Abrir un proyecto</translation>
    </message>
    <message>
        <source>Ce projet n’existe plus 
%1 </source>
        <translation>Este proyecto ya no existe 
%1 </translation>
    </message>
    <message>
        <source>Projet récent</source>
        <translation>Proyecto reciente</translation>
    </message>
    <message>
        <source>Fermer le projet</source>
        <translation>Cerrar el proyecto</translation>
    </message>
    <message>
        <source>Aucun projet ouvert.</source>
        <translation>No hay ningún proyecto abierto.</translation>
    </message>
    <message>
        <source>Propriétés du projet mises à jour.</source>
        <translation>Propiedades del proyecto actualizadas.</translation>
    </message>
    <message>
        <source>Exécuter : aucun fichier valide ouvert.</source>
        <translation>Ejecutar: no hay ningún archivo válido abierto.</translation>
    </message>
    <message>
        <source>%1 : Aucun résultat trouvé</source>
        <translation>%1: no se encontró ningún resultado</translation>
    </message>
    <message>
        <source>%1 : %2 occurrence(s) trouvée(s) dans %3 fichier(s)</source>
        <translation>%1: %2 coincidencia(s) en %3 archivo(s)</translation>
    </message>
    <message>
        <source>Cacher le mémo</source>
        <translation>Ocultar la nota</translation>
    </message>
    <message>
        <source>Afficher le mémo</source>
        <translation>Mostrar la nota</translation>
    </message>
    <message>
        <source>Effacer le mémo</source>
        <translation>Borrar la nota</translation>
    </message>
    <message>
        <source>   Nouveau projet  Ctrl + N
 Ouvrir un projet  Ctrl + O
      Enregistrer  Ctrl + S
 Tout enregistrer  Ctrl + Shift + S
          Quitter  Ctrl + Q</source>
        <translation>    Nuevo proyecto  Ctrl + N
 Abrir un proyecto  Ctrl + O
           Guardar  Ctrl + S
      Guardar todo  Ctrl + Shift + S
             Salir  Ctrl + Q</translation>
    </message>
    <message>
        <source>Aucun symbole disponible.</source>
        <translation>No hay ningún símbolo disponible.</translation>
    </message>
    <message>
        <source>Exporter la table des symboles (Listing complet)</source>
        <translation>Exportar la tabla de símbolos (listado completo)</translation>
    </message>
    <message>
        <source>Fichier Texte (*.txt)</source>
        <translation>Archivo de texto (*.txt)</translation>
    </message>
    <message>
        <source>QUORLIX n&apos;a pas pu être relancé : %1</source>
        <translation>No se pudo reiniciar QUORLIX: %1</translation>
    </message>
    <message>
        <source>La langue choisie s&apos;appliquera au prochain démarrage.</source>
        <translation>El idioma elegido se aplicará en el próximo inicio.</translation>
    </message>
    <message>
        <source>Changement de langue</source>
        <translation>Cambio de idioma</translation>
    </message>
    <message>
        <source>L&apos;application doit redémarrer pour appliquer les changements.</source>
        <translation>La aplicación debe reiniciarse para aplicar los cambios.</translation>
    </message>
    <message>
        <source>Exécution interrompue : aucun verdict</source>
        <translation>Ejecución interrumpida: sin veredicto</translation>
    </message>
</context>
<context>
    <name>ProjectConfigDialog</name>
    <message>
        <source>Configuration du projet</source>
        <translation>Configuración del proyecto</translation>
    </message>
    <message>
        <source>Projet</source>
        <translation>Proyecto</translation>
    </message>
    <message>
        <source>Nom du projet *</source>
        <translation>Nombre del proyecto *</translation>
    </message>
    <message>
        <source>Ex: MyAsmProjet</source>
        <translation>Ej.: MiProyectoAsm</translation>
    </message>
    <message>
        <source>Description *</source>
        <translation>Descripción *</translation>
    </message>
    <message>
        <source>Description du projet...</source>
        <translation>Descripción del proyecto...</translation>
    </message>
    <message>
        <source>Eplacement du projet *</source>
        <translation>Ubicación del proyecto *</translation>
    </message>
    <message>
        <source>Parcourir...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <source>Cible</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Architecture cible</source>
        <translation>Arquitectura de destino</translation>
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
        <translation>Modelo de CPU</translation>
    </message>
    <message>
        <source>Format d&apos;objet</source>
        <translation>Formato de objeto</translation>
    </message>
    <message>
        <source>Modèle d&apos;ABI</source>
        <translation>Modelo de ABI</translation>
    </message>
    <message>
        <source>Type de projet</source>
        <translation>Tipo de proyecto</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Compilación</translation>
    </message>
    <message>
        <source>Assembleur</source>
        <translation>Ensamblador</translation>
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
        <translation>Ruta del ensamblador:</translation>
    </message>
    <message>
        <source>ex: C:/Tools/my-asm.exe or /opt/bin/special-as</source>
        <translation>p. ej.: C:/Tools/my-asm.exe o /opt/bin/special-as</translation>
    </message>
    <message>
        <source>Syntaxe ASM</source>
        <translation>Sintaxis ASM</translation>
    </message>
    <message>
        <source>Point d&apos;entrée</source>
        <translation>Punto de entrada</translation>
    </message>
    <message>
        <source>_start</source>
        <translation>_start</translation>
    </message>
    <message>
        <source>Détection auto.</source>
        <translation>Detección auto.</translation>
    </message>
    <message>
        <source>Drapeaux Assembleur</source>
        <translation>Opciones del ensamblador</translation>
    </message>
    <message>
        <source>Liaison</source>
        <translation>Enlazado</translation>
    </message>
    <message>
        <source>Bibliothèques à lier au projet</source>
        <translation>Bibliotecas que enlazar con el proyecto</translation>
    </message>
    <message>
        <source>Moteur de liaison</source>
        <translation>Motor de enlazado</translation>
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
        <translation>Ruta del enlazador:</translation>
    </message>
    <message>
        <source>ex: opt/bin/special-ld</source>
        <translation>p. ej.: opt/bin/special-ld</translation>
    </message>
    <message>
        <source>Options de liaison</source>
        <translation>Opciones de enlazado</translation>
    </message>
    <message>
        <source>Exporter les symboles globaux</source>
        <translation>Exportar los símbolos globales</translation>
    </message>
    <message>
        <source>Drapeaux Linker</source>
        <translation>Opciones del enlazador</translation>
    </message>
    <message>
        <source>Runner</source>
        <translation>Runner</translation>
    </message>
    <message>
        <source>Configuration de l&apos;environnement d&apos;exécution</source>
        <translation>Configuración del entorno de ejecución</translation>
    </message>
    <message>
        <source>Auto (Natif)</source>
        <translation>Auto (Nativo)</translation>
    </message>
    <message>
        <source>Chemin vers le binaire (ex: QEMU)</source>
        <translation>Ruta al binario (p. ej.: QEMU)</translation>
    </message>
    <message>
        <source>Arguments additionnels</source>
        <translation>Argumentos adicionales</translation>
    </message>
    <message>
        <source>(ports, debug, etc.)</source>
        <translation>(puertos, depuración, etc.)</translation>
    </message>
    <message>
        <source>Isoler l&apos;exécution (Sandbox)</source>
        <translation>Aislar la ejecución (Sandbox)</translation>
    </message>
    <message>
        <source>Activer l&apos;introspection (Trampoline)</source>
        <translation>Activar la introspección (Trampoline)</translation>
    </message>
    <message>
        <source>Vérification stricte de l&apos;ABI</source>
        <translation>Verificación estricta de la ABI</translation>
    </message>
    <message>
        <source>Note sur l&apos;exécution :
Le Runner est l&apos;environnement qui accueille votre binaire après son assemblage.
Mode Auto : Utilise le moteur natif de QUORLIX pour votre architecture actuelle.

Mode Custom (Simulateur) : Permet d&apos;émuler une autre plateforme (ex: QEMU pour RISC-V ou x86_64 sur Mac). 

Note : Le programme sera exécuté systématiquement dans le dossier (Sandbox) de votre projet pour isoler ses fichiers temporaires et protéger vos sources.</source>
        <translation>Nota sobre la ejecución:
El Runner es el entorno que aloja su binario después de ensamblarlo.
Modo Auto: usa el motor nativo de QUORLIX para su arquitectura actual.

Modo Custom (Simulador): permite emular otra plataforma (p. ej.: QEMU para RISC-V o x86_64 en Mac). 

Nota: el programa se ejecuta siempre en la carpeta (Sandbox) de su proyecto para aislar sus archivos temporales y proteger sus fuentes.</translation>
    </message>
    <message>
        <source>Propriétés : %1</source>
        <translation>Propiedades: %1</translation>
    </message>
    <message>
        <source>Nouveau projet</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>Veuillez saisir un nom et un chemin pour le projet.</source>
        <translation>Introduzca un nombre y una ruta para el proyecto.</translation>
    </message>
    <message>
        <source>Caractères interdits : \ / : * ? &quot; &lt; &gt; | ou terminer par &apos;.&apos; ou espace.</source>
        <translation>Caracteres prohibidos: \ / : * ? &quot; &lt; &gt; | o terminar en &apos;.&apos; o espacio.</translation>
    </message>
    <message>
        <source>Choisir l&apos;emplacement du projet</source>
        <translation>Elegir la ubicación del proyecto</translation>
    </message>
    <message>
        <source>Sélectionner l&apos;assembleur custom</source>
        <translation>Seleccionar el ensamblador personalizado</translation>
    </message>
    <message>
        <source>Tous les fichiers (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Sélectionner le linker custom</source>
        <translation>Seleccionar el enlazador personalizado</translation>
    </message>
    <message>
        <source>Sélectionner le simulateur (QEMU ou autre)</source>
        <translation>Seleccionar el simulador (QEMU u otro)</translation>
    </message>
    <message>
        <source>Ajouter des bibliothèques</source>
        <translation>Añadir bibliotecas</translation>
    </message>
    <message>
        <source>Bibliothèques (*.a *.so *.dylib *.lib);;Tous les fichiers (*)</source>
        <translation>Bibliotecas (*.a *.so *.dylib *.lib);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Executable Application</source>
        <translation>Aplicación ejecutable</translation>
    </message>
    <message>
        <source>Dynamic Library</source>
        <translation>Biblioteca dinámica</translation>
    </message>
    <message>
        <source>Static Library</source>
        <translation>Biblioteca estática</translation>
    </message>
    <message>
        <source>Bare Metal Firmware</source>
        <translation>Firmware bare metal</translation>
    </message>
    <message>
        <source>Shared Object (Plugin)</source>
        <translation>Objeto compartido (plugin)</translation>
    </message>
    <message>
        <source>Isolated Function</source>
        <translation>Función aislada</translation>
    </message>
    <message>
        <source>ARM Unified Syntax (UAL)</source>
        <translation>Sintaxis unificada ARM (UAL)</translation>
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
        <translation>ELF (bare metal)</translation>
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
        <translation>Binario sin formato (.bin)</translation>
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
        <translation>EABI (embebido)</translation>
    </message>
</context>
<context>
    <name>ProjectController</name>
    <message>
        <source>Échec de la mise à jour du fichier .quorlix_project.</source>
        <translation>Error al actualizar el archivo .quorlix_project.</translation>
    </message>
    <message>
        <source>Paramètres du projet mis à jour.</source>
        <translation>Configuración del proyecto actualizada.</translation>
    </message>
    <message>
        <source>Erreur système : SettingsController non initialisé.</source>
        <translation>Error del sistema: SettingsController no inicializado.</translation>
    </message>
    <message>
        <source>Un projet QUORLIX semble déjà exister dans ce dossier.</source>
        <translation>Parece que ya existe un proyecto QUORLIX en esta carpeta.</translation>
    </message>
    <message>
        <source>Le dossier de destination existe déjà et n&apos;est pas vide.</source>
        <translation>La carpeta de destino ya existe y no está vacía.</translation>
    </message>
    <message>
        <source>Impossible de créer les dossiers du projet sur le disque.</source>
        <translation>No se pueden crear las carpetas del proyecto en el disco.</translation>
    </message>
    <message>
        <source>Nouveau projet créé : %1</source>
        <translation>Nuevo proyecto creado: %1</translation>
    </message>
    <message>
        <source>Le dossier sélectionné n&apos;est pas un projet QUORLIX valide.</source>
        <translation>La carpeta seleccionada no es un proyecto QUORLIX válido.</translation>
    </message>
    <message>
        <source>Corruption du fichier .quorlix_store.</source>
        <translation>El archivo .quorlix_store está dañado.</translation>
    </message>
    <message>
        <source>Migration : Le dossier &apos;include&apos; a été converti en &apos;%1&apos;.</source>
        <translation>Migración: la carpeta &apos;include&apos; se ha convertido en &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Projet chargé : %1</source>
        <translation>Proyecto cargado: %1</translation>
    </message>
    <message>
        <source>Projet fermé.</source>
        <translation>Proyecto cerrado.</translation>
    </message>
    <message>
        <source>Projet invalide (root vide).</source>
        <translation>Proyecto no válido (root vacío).</translation>
    </message>
    <message>
        <source>Projet corrompu (storeId manquant dans .quorlix_project).</source>
        <translation>Proyecto dañado (falta storeId en .quorlix_project).</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_store pour vérification.</source>
        <translation>No se puede leer .quorlix_store para verificarlo.</translation>
    </message>
    <message>
        <source>Fichier .quorlix_store invalide (pas un objet).</source>
        <translation>Archivo .quorlix_store no válido (no es un objeto).</translation>
    </message>
    <message>
        <source>Incohérence: storeId différent entre .quorlix_project et .quorlix_store.</source>
        <translation>Incoherencia: el storeId difiere entre .quorlix_project y .quorlix_store.</translation>
    </message>
    <message>
        <source>Échec sauvegarde : impossible de conserver le fichier .quorlix_store d&apos;origine, il n&apos;est pas remplacé.</source>
        <translation>Error al guardar: no se puede conservar el archivo .quorlix_store original, por lo que no se reemplaza.</translation>
    </message>
    <message>
        <source>Le fichier .quorlix_store d&apos;origine est conservé sous %1.</source>
        <translation>El archivo .quorlix_store original se conserva como %1.</translation>
    </message>
    <message>
        <source>Échec sauvegarde : erreur d&apos;écriture JSON.</source>
        <translation>Error al guardar: error de escritura JSON.</translation>
    </message>
    <message>
        <source>Avertissement : impossible de créer le backup du store.</source>
        <translation>Advertencia: no se puede crear la copia de seguridad del store.</translation>
    </message>
    <message>
        <source>Structure du projet sauvegardée.</source>
        <translation>Estructura del proyecto guardada.</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_store</source>
        <translation>No se puede leer .quorlix_store</translation>
    </message>
    <message>
        <source>Mémo associé supprimé (%1)</source>
        <translation>Nota asociada eliminada (%1)</translation>
    </message>
    <message>
        <source>Export : l&apos;élément « %1 » a un nom inutilisable comme chemin, il est ignoré.</source>
        <translation>Exportación: el elemento «%1» tiene un nombre que no puede usarse como ruta; se omite.</translation>
    </message>
    <message>
        <source>Export : impossible de créer le dossier « %1 ».</source>
        <translation>Exportación: no se puede crear la carpeta «%1».</translation>
    </message>
    <message>
        <source>Export : « %1 » n&apos;a pas d&apos;identifiant de stockage valide.</source>
        <translation>Exportación: «%1» no tiene un identificador de almacenamiento válido.</translation>
    </message>
    <message>
        <source>Export : la copie de « %1 » a échoué.</source>
        <translation>Exportación: la copia de «%1» ha fallado.</translation>
    </message>
    <message>
        <source>Export : la copie du mémo de « %1 » a échoué.</source>
        <translation>Exportación: la copia de la nota de «%1» ha fallado.</translation>
    </message>
    <message>
        <source>Import : le dossier « %1 » est ignoré (lien vers un dossier parent).</source>
        <translation>Importación: se omite la carpeta «%1» (enlace a una carpeta superior).</translation>
    </message>
    <message>
        <source>Import : la copie de « %1 » a échoué.</source>
        <translation>Importación: la copia de «%1» ha fallado.</translation>
    </message>
    <message>
        <source>Import : la copie du mémo de « %1 » a échoué.</source>
        <translation>Importación: la copia de la nota de «%1» ha fallado.</translation>
    </message>
    <message>
        <source>Avertissement : impossible de créer le backup .old, tentative de remplacement direct.</source>
        <translation>Advertencia: no se puede crear la copia de seguridad .old, se intenta un reemplazo directo.</translation>
    </message>
    <message>
        <source>Erreur critique E/S : impossible de finaliser le fichier .quorlix_project.</source>
        <translation>Error crítico de E/S: no se puede finalizar el archivo .quorlix_project.</translation>
    </message>
    <message>
        <source>Impossible de lire .quorlix_project</source>
        <translation>No se puede leer .quorlix_project</translation>
    </message>
    <message>
        <source>Erreur : Format de fichier projet (.quorlix_project) invalide.</source>
        <translation>Error: formato de archivo de proyecto (.quorlix_project) no válido.</translation>
    </message>
    <message>
        <source>Erreur : le fichier projet (.quorlix_project) est au format %1, plus récent que celui que cette version sait lire (%2).</source>
        <translation>Error: el archivo de proyecto (.quorlix_project) tiene el formato %1, más reciente que el que esta versión puede leer (%2).</translation>
    </message>
    <message>
        <source>Projet corrompu (IDs techniques projectId ou storeId manquants).</source>
        <translation>Proyecto dañado (faltan los ID técnicos projectId o storeId).</translation>
    </message>
    <message>
        <source>Échec de l&apos;enregistrement de la session.</source>
        <translation>No se pudo guardar la sesión.</translation>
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
        <translation>Árbol del proyecto: raíz ausente o no válida, se usa una raíz vacía.</translation>
    </message>
    <message>
        <source>Arbre du projet : la racine (identifiant ou type) a été réparée.</source>
        <translation>Árbol del proyecto: se ha reparado la raíz (identificador o tipo).</translation>
    </message>
    <message>
        <source>Arbre du projet : %1 autres problèmes non affichés.</source>
        <translation>Árbol del proyecto: %1 problemas más no mostrados.</translation>
    </message>
    <message>
        <source>Arbre du projet : type inconnu pour « %1 », chargé comme entrée virtuelle.</source>
        <translation>Árbol del proyecto: tipo desconocido para «%1», cargado como entrada virtual.</translation>
    </message>
    <message>
        <source>Arbre du projet : le fichier « %1 » n&apos;a pas d&apos;identifiant de stockage.</source>
        <translation>Árbol del proyecto: el archivo «%1» no tiene identificador de almacenamiento.</translation>
    </message>
    <message>
        <source>Arbre du projet : identifiant de stockage refusé pour « %1 » (%2).</source>
        <translation>Árbol del proyecto: identificador de almacenamiento rechazado para «%1» (%2).</translation>
    </message>
    <message>
        <source>Arbre du projet : les enfants de « %1 » ne forment pas une liste.</source>
        <translation>Árbol del proyecto: los hijos de «%1» no forman una lista.</translation>
    </message>
    <message>
        <source>Arbre du projet : un enfant de « %1 » n&apos;est pas un nœud.</source>
        <translation>Árbol del proyecto: un hijo de «%1» no es un nodo.</translation>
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
        <translation>QUORLIX ya se está ejecutando.</translation>
    </message>
    <message>
        <source>Veuillez fermer l&apos;autre instance 
 avant d&apos;en lancer une nouvelle.</source>
        <translation>Cierre la otra instancia 
 antes de iniciar una nueva.</translation>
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
        <translation>PILA</translation>
    </message>
    <message>
        <source>FLAGS</source>
        <translation>BANDERAS</translation>
    </message>
    <message>
        <source>&lt;SP ADR&gt;</source>
        <translation>&lt;DIR SP&gt;</translation>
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
        <translation>ACTIVO</translation>
    </message>
    <message>
        <source>CLEAR</source>
        <translation>INACTIVO</translation>
    </message>
</context>
<context>
    <name>RunnerCheck</name>
    <message>
        <source>pas un programme ELF</source>
        <translation>no es un programa ELF</translation>
    </message>
    <message>
        <source>incomplet</source>
        <translation>incompleto</translation>
    </message>
    <message>
        <source>programme d&apos;une autre machine</source>
        <translation>programa de otra máquina</translation>
    </message>
    <message>
        <source>pas un programme exécutable</source>
        <translation>no es un programa ejecutable</translation>
    </message>
    <message>
        <source>lien symbolique</source>
        <translation>enlace simbólico</translation>
    </message>
    <message>
        <source>absent</source>
        <translation>ausente</translation>
    </message>
    <message>
        <source>pas un fichier ordinaire</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>non exécutable</source>
        <translation>no ejecutable</translation>
    </message>
    <message>
        <source>illisible</source>
        <translation>ilegible</translation>
    </message>
    <message>
        <source>différent de celui de l&apos;application</source>
        <translation>distinto del de la aplicación</translation>
    </message>
    <message>
        <source>Le programme d&apos;exécution %1 est absent ou endommagé (%2) : Build &amp; Run ne peut pas fonctionner.</source>
        <translation>El programa de ejecución %1 falta o está dañado (%2): Build &amp; Run no puede funcionar.</translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>Impossible d&apos;ouvrir « %1 » : %2</source>
        <translation>No se puede abrir «%1»: %2</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire (tube nommé, périphérique ou dossier) : il n&apos;est pas lu.</source>
        <translation>«%1» no es un archivo normal (tubería con nombre, dispositivo o carpeta): no se lee.</translation>
    </message>
    <message>
        <source>Impossible de créer un fichier temporaire à côté de « %1 » : %2</source>
        <translation>No se puede crear un archivo temporal junto a «%1»: %2</translation>
    </message>
    <message>
        <source>Impossible de remplacer « %1 » : %2</source>
        <translation>No se puede reemplazar «%1»: %2</translation>
    </message>
    <message>
        <source>Écriture de « %1 » interrompue : %2</source>
        <translation>La escritura de «%1» se interrumpió: %2</translation>
    </message>
    <message>
        <source>« %1 » est trop volumineux pour être lu (%2 octets).</source>
        <translation>«%1» es demasiado grande para leerlo (%2 bytes).</translation>
    </message>
    <message>
        <source>Impossible de lire « %1 » : %2</source>
        <translation>No se puede leer «%1»: %2</translation>
    </message>
    <message>
        <source>Lecture de « %1 » interrompue.</source>
        <translation>Lectura de «%1» interrumpida.</translation>
    </message>
</context>
<context>
    <name>SessionController</name>
    <message>
        <source>QUORLIX : Prêt.</source>
        <translation>QUORLIX: listo.</translation>
    </message>
    <message>
        <source>Projet ouvert : %1</source>
        <translation>Proyecto abierto: %1</translation>
    </message>
</context>
<context>
    <name>TreeController</name>
    <message>
        <source>Fichier introuvable sur le disque : %1</source>
        <translation>Archivo no encontrado en el disco: %1</translation>
    </message>
    <message>
        <source>Format %1 détecté. %2 symboles trouvés.</source>
        <translation>Formato %1 detectado. %2 símbolos encontrados.</translation>
    </message>
    <message>
        <source>Format binaire non reconnu pour : %1</source>
        <translation>Formato binario no reconocido para: %1</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Fichier</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Dossier</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Plantilla</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Importer / Exporter</source>
        <translation>Importar / Exportar</translation>
    </message>
    <message>
        <source>Importer des fichiers...</source>
        <translation>Importar archivos...</translation>
    </message>
    <message>
        <source>Importer un dossier...</source>
        <translation>Importar una carpeta...</translation>
    </message>
    <message>
        <source>Importer un projet...</source>
        <translation>Importar un proyecto...</translation>
    </message>
    <message>
        <source>Exporter le projet...</source>
        <translation>Exportar el proyecto...</translation>
    </message>
    <message>
        <source>Exporter la sélection...</source>
        <translation>Exportar la selección...</translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Réorganiser les dossiers</source>
        <translation>Reorganizar las carpetas</translation>
    </message>
    <message>
        <source>Plugins</source>
        <translation>Plugins</translation>
    </message>
    <message>
        <source>Assembler le dossier : %1</source>
        <translation>Ensamblar la carpeta: %1</translation>
    </message>
    <message>
        <source>Aucun fichier ASM trouvé dans : %1</source>
        <translation>No se encontró ningún archivo ASM en: %1</translation>
    </message>
    <message>
        <source>Total de fichiers à assembler : %1</source>
        <translation>Archivos que ensamblar en total: %1</translation>
    </message>
    <message>
        <source>Assembler le fichier : %1</source>
        <translation>Ensamblar el archivo: %1</translation>
    </message>
    <message>
        <source>Le fichier &apos;%1&apos; n&apos;est pas un fichier source valide (%2).</source>
        <translation>El archivo &apos;%1&apos; no es un archivo fuente válido (%2).</translation>
    </message>
    <message>
        <source>Aucun (pas de template)</source>
        <translation>Ninguna (sin plantilla)</translation>
    </message>
    <message>
        <source>Nom du fichier (ex: main.s)</source>
        <translation>Nombre del archivo (p. ej.: main.s)</translation>
    </message>
    <message>
        <source>Nouveau fichier</source>
        <translation>Nuevo archivo</translation>
    </message>
    <message>
        <source>Impossible de créer le fichier : %1</source>
        <translation>No se puede crear el archivo: %1</translation>
    </message>
    <message>
        <source>Fichier créé : %1</source>
        <translation>Archivo creado: %1</translation>
    </message>
    <message>
        <source>Dossier système &apos;%1&apos; introuvable.</source>
        <translation>No se encontró la carpeta del sistema &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Nouveau template</source>
        <translation>Nueva plantilla</translation>
    </message>
    <message>
        <source>Nom du template :</source>
        <translation>Nombre de la plantilla:</translation>
    </message>
    <message>
        <source>Template créé dans le dossier système : %1</source>
        <translation>Plantilla creada en la carpeta del sistema: %1</translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message>
        <source>Nom du dossier :</source>
        <translation>Nombre de la carpeta:</translation>
    </message>
    <message>
        <source>dossier</source>
        <translation>carpeta</translation>
    </message>
    <message>
        <source>Dossier créé : %1</source>
        <translation>Carpeta creada: %1</translation>
    </message>
    <message>
        <source>Renommage interdit</source>
        <translation>Cambio de nombre no permitido</translation>
    </message>
    <message>
        <source>Ce dossier est protégé.</source>
        <translation>Esta carpeta está protegida.</translation>
    </message>
    <message>
        <source>Nouveau nom :</source>
        <translation>Nuevo nombre:</translation>
    </message>
    <message>
        <source>Nom refusé</source>
        <translation>Nombre rechazado</translation>
    </message>
    <message>
        <source>Le nom « %1 » sortirait de son dossier : il ne peut contenir ni « / » ni « \ », ni être « . » ou « .. ».</source>
        <translation>El nombre «%1» saldría de su carpeta: no puede contener «/» ni «\», ni ser «.» o «..».</translation>
    </message>
    <message>
        <source>Le fichier de stockage de « %1 » garde son ancienne extension.</source>
        <translation>El archivo de almacenamiento de «%1» conserva su antigua extensión.</translation>
    </message>
    <message>
        <source>Élément renommé : %1 -&gt; %2</source>
        <translation>Elemento renombrado: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>%1 élément(s) copié(s).</source>
        <translation>%1 elemento(s) copiado(s).</translation>
    </message>
    <message>
        <source>Opération annulée : impossible de coller un dossier dans lui-même.</source>
        <translation>Operación cancelada: no se puede pegar una carpeta dentro de sí misma.</translation>
    </message>
    <message>
        <source>Collage terminé avec %1 échec(s).</source>
        <translation>Pegado terminado con %1 error(es).</translation>
    </message>
    <message>
        <source>Collage terminé.</source>
        <translation>Pegado terminado.</translation>
    </message>
    <message>
        <source>Échec de la copie : %1</source>
        <translation>Error al copiar: %1</translation>
    </message>
    <message>
        <source>Mémo non copié : %1</source>
        <translation>Nota no copiada: %1</translation>
    </message>
    <message>
        <source>Suppression</source>
        <translation>Eliminación</translation>
    </message>
    <message>
        <source>Confirmer la suppression ?</source>
        <translation>¿Confirmar la eliminación?</translation>
    </message>
    <message>
        <source>DOSSIER</source>
        <translation>DIRECTORIO</translation>
    </message>
    <message>
        <source>FICHIER</source>
        <translation>ARCHIVO</translation>
    </message>
    <message>
        <source>%1 %2 supprimé.</source>
        <translation>%1 %2 eliminado.</translation>
    </message>
    <message>
        <source>Importer des fichiers</source>
        <translation>Importar archivos</translation>
    </message>
    <message>
        <source>Tous les fichiers (*);;Objets (*.o *.obj);;Exécutables (*.exe *.elf *.com);;Assembleur (*.s *.asm)</source>
        <translation>Todos los archivos (*);;Objetos (*.o *.obj);;Ejecutables (*.exe *.elf *.com);;Ensamblador (*.s *.asm)</translation>
    </message>
    <message>
        <source>Fichier importé : %1</source>
        <translation>Archivo importado: %1</translation>
    </message>
    <message>
        <source>%1 fichier(s) importé(s) avec succès.</source>
        <translation>%1 archivo(s) importado(s) correctamente.</translation>
    </message>
    <message>
        <source>Importer un dossier complet</source>
        <translation>Importar una carpeta completa</translation>
    </message>
    <message>
        <source>Dossier importé.</source>
        <translation>Carpeta importada.</translation>
    </message>
    <message>
        <source>Sélectionner le projet Quorlix à importer</source>
        <translation>Seleccione el proyecto Quorlix que desea importar</translation>
    </message>
    <message>
        <source>Fusion du projet terminée avec succès.</source>
        <translation>Fusión del proyecto completada correctamente.</translation>
    </message>
    <message>
        <source>Sélectionner le dossier d&apos;exportation</source>
        <translation>Seleccione la carpeta de exportación</translation>
    </message>
    <message>
        <source>Le projet a été exporté avec succès dans : %1</source>
        <translation>El proyecto se ha exportado correctamente en: %1</translation>
    </message>
    <message>
        <source>Exporter vers...</source>
        <translation>Exportar a...</translation>
    </message>
    <message>
        <source>Exportation de la sélection : %1 élément(s) non exporté(s).</source>
        <translation>Exportación de la selección: %1 elemento(s) no exportado(s).</translation>
    </message>
    <message>
        <source>Exportation de la sélection réussie.</source>
        <translation>Selección exportada correctamente.</translation>
    </message>
    <message>
        <source>Nom refusé à l&apos;exportation : « %1 »</source>
        <translation>Nombre rechazado en la exportación: «%1»</translation>
    </message>
    <message>
        <source>Échec de l&apos;exportation : %1</source>
        <translation>Error en la exportación: %1</translation>
    </message>
    <message>
        <source>Fichier introuvable, non exporté : %1</source>
        <translation>Archivo no encontrado, no exportado: %1</translation>
    </message>
    <message>
        <source>plugin éxecuté : %1</source>
        <translation>plugin ejecutado: %1</translation>
    </message>
    <message>
        <source>Dossier importé en partie : certains fichiers manquent.</source>
        <translation>Carpeta importada en parte: faltan algunos archivos.</translation>
    </message>
    <message>
        <source>Fusion du projet incomplète : certains fichiers manquent.</source>
        <translation>Fusión del proyecto incompleta: faltan algunos archivos.</translation>
    </message>
    <message>
        <source>Le projet n&apos;a été exporté qu&apos;en partie dans : %1</source>
        <translation>El proyecto solo se ha exportado en parte en: %1</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire : il n&apos;est pas ouvert.</source>
        <translation>«%1» no es un archivo normal: no se abre.</translation>
    </message>
</context>
<context>
    <name>UpdateEngine</name>
    <message>
        <source>Adresse du serveur de mise à jour refusée (https exigé ; http seulement vers 127.0.0.1 ou ::1) : %1</source>
        <translation>Dirección del servidor de actualizaciones rechazada (se exige https; http solo hacia 127.0.0.1 o ::1): %1</translation>
    </message>
</context>
<context>
    <name>WelcomeWidget</name>
    <message>
        <source> Open Project...</source>
        <translation> Abrir proyecto...</translation>
    </message>
    <message>
        <source> Create Project...</source>
        <translation> Crear proyecto...</translation>
    </message>
    <message>
        <source>QUORLIX</source>
        <translation>QUORLIX</translation>
    </message>
    <message>
        <source>A S S E M B L Y   R E I N V E N T E D</source>
        <translation>E N S A M B L A D O R   R E I N V E N T A D O</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Recientes</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Borrar recientes</translation>
    </message>
    <message>
        <source>You have no recent projects. &lt;a href=&apos;open&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;Open&lt;/a&gt; a project or &lt;a href=&apos;create&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;create&lt;/a&gt; one to start.</source>
        <translation>No tiene proyectos recientes. &lt;a href=&apos;open&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;Abra&lt;/a&gt; un proyecto o &lt;a href=&apos;create&apos; style=&apos;color:#6A9955; text-decoration:none;&apos;&gt;cree&lt;/a&gt; uno para empezar.</translation>
    </message>
    <message>
        <source>Historique</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment effacer la liste des projets récents ?</source>
        <translation>¿Seguro que quiere borrar la lista de proyectos recientes?</translation>
    </message>
</context>
<context>
    <name>debugcontroller</name>
    <message>
        <source>Exporter le désassemblage QUORLIX</source>
        <translation>Exportar el desensamblado de QUORLIX</translation>
    </message>
    <message>
        <source>analyse_export.txt</source>
        <translation>analisis_export.txt</translation>
    </message>
    <message>
        <source>Fichiers texte (*.txt)</source>
        <translation>Archivos de texto (*.txt)</translation>
    </message>
</context>
<context>
    <name>frameTelemetry</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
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
        <translation>Instantánea rechazada: la carpeta %1 es un enlace simbólico.</translation>
    </message>
    <message>
        <source>Instantané refusé : l&apos;entrée .git du dossier %1 n&apos;est pas un dépôt propre au projet (fichier ou lien).</source>
        <translation>Instantánea rechazada: la entrada .git de la carpeta %1 no es un repositorio propio del proyecto (archivo o enlace).</translation>
    </message>
    <message>
        <source>Instantané impossible : le dépôt du projet n&apos;a pas pu être créé.</source>
        <translation>Instantánea imposible: no se pudo crear el repositorio del proyecto.</translation>
    </message>
    <message>
        <source>Instantané impossible : git add a échoué.</source>
        <translation>Instantánea imposible: git add ha fallado.</translation>
    </message>
    <message>
        <source>Instantané impossible : git commit a échoué (%1).</source>
        <translation>Instantánea imposible: git commit ha fallado (%1).</translation>
    </message>
    <message>
        <source>Instantané impossible : git status a échoué.</source>
        <translation>Instantánea imposible: git status ha fallado.</translation>
    </message>
    <message>
        <source>Instantané refusé : le dépôt du dossier %1 définit le réglage git &quot;%2&quot;, qui exécuterait un programme.</source>
        <translation>Instantánea rechazada: el repositorio de la carpeta %1 define el ajuste de git &quot;%2&quot;, que ejecutaría un programa.</translation>
    </message>
    <message>
        <source>Instantané refusé : le dépôt du dossier %1 renvoie hors du projet (.git/%2).</source>
        <translation>Instantánea rechazada: el repositorio de la carpeta %1 apunta fuera del proyecto (.git/%2).</translation>
    </message>
    <message>
        <source>Instantané refusé : le dossier %1 contient un autre dépôt git (%2).</source>
        <translation>Instantánea rechazada: la carpeta %1 contiene otro repositorio git (%2).</translation>
    </message>
</context>
<context>
    <name>updateInfo</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Mise à jour disponible</source>
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>Redémarrer</source>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Cerrar</translation>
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
