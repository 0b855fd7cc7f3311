<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Form resource %1 not found. For resourceless forms CreateNew constructor must be used. See the global variable RequireDerivedFormResource.</source>
        <translation>Formularressource %1 nicht gefunden. Für Formulare ohne Ressource muss der Konstruktor CreateNew verwendet werden. Siehe die globale Variable RequireDerivedFormResource.</translation>
    </message>
    <message>
        <source>Press OK to ignore and risk data corruption.</source>
        <translation>Drücken Sie OK, um den Fehler zu übergehen und beschädigte Daten zu riskieren.</translation>
    </message>
    <message>
        <source>Press Cancel to kill the program.</source>
        <translation>Drücken Sie Abbrechen, um das Programm sofort zu beenden.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Changes the letter case of file names: every entry of a directory, or a list of files, to upper or lower case. Nothing is renamed until Go is pressed.</source>
        <translation>Ändert die Groß- und Kleinschreibung von Dateinamen: jeden Eintrag eines Verzeichnisses oder eine Liste von Dateien in Groß- oder Kleinbuchstaben. Umbenannt wird erst, wenn Los gedrückt wird.</translation>
    </message>
    <message>
        <source>The folder the directory field shows at start.</source>
        <translation>Der Ordner, den das Verzeichnisfeld beim Start zeigt.</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>Verzeichnis</translation>
    </message>
    <message>
        <source>Only one directory can be named.</source>
        <translation>Es kann nur ein Verzeichnis angegeben werden.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a directory.</source>
        <translation>&apos;%1&apos; ist kein Verzeichnis.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Mit &apos;%1 --help&apos; erhalten Sie weitere Informationen.</translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Zeigt diese Hilfe und endet.</translation>
    </message>
    <message>
        <source>Shows the name and version and ends.</source>
        <translation>Zeigt Name und Version und endet.</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>%1: no display found: neither DISPLAY nor WAYLAND_DISPLAY names one. Start it from a desktop session, or set DISPLAY.</source>
        <translation>%1: keine Anzeige gefunden: weder DISPLAY noch WAYLAND_DISPLAY nennt eine. Starten Sie das Programm in einer Desktop-Sitzung oder setzen Sie DISPLAY.</translation>
    </message>
    <message>
        <source>%1: no display found: the window system could not be reached.</source>
        <translation>%1: keine Anzeige gefunden: das Fenstersystem ist nicht erreichbar.</translation>
    </message>
</context>
<context>
    <name>MainKeyboard</name>
    <message>
        <source>Up and Down switch between the two modes.</source>
        <translation>Pfeil auf und ab wechseln zwischen den beiden Modi.</translation>
    </message>
    <message>
        <source>Insert adds files; Delete or Backspace removes the selected ones.</source>
        <translation>Einfg fügt Dateien hinzu; Entf oder Rücktaste entfernt die ausgewählten.</translation>
    </message>
    <message>
        <source>Space opens the file chooser; Insert in the file list does too.</source>
        <translation>Leertaste öffnet die Dateiauswahl; Einfg in der Dateiliste ebenso.</translation>
    </message>
    <message>
        <source>Space removes the selected files from the list; Delete in the file list does too.</source>
        <translation>Leertaste entfernt die ausgewählten Dateien aus der Liste; Entf in der Dateiliste ebenso.</translation>
    </message>
    <message>
        <source>Space switches between upper and lower case.</source>
        <translation>Leertaste wechselt zwischen Groß- und Kleinbuchstaben.</translation>
    </message>
    <message>
        <source>Space opens the About dialog; Escape closes it.</source>
        <translation>Leertaste öffnet das Fenster „Über“; Esc schließt es.</translation>
    </message>
    <message>
        <source>Enter or Space renames.</source>
        <translation>Eingabe oder Leertaste benennt um.</translation>
    </message>
    <message>
        <source>One line per rename; the arrow keys move through the lines, Shift extends the selection, Ctrl+A selects every line, Ctrl+C copies the selected ones and Ctrl+Shift+C all of them; Shift+F10 opens the menu.</source>
        <translation>Eine Zeile je Umbenennung; die Pfeiltasten bewegen durch die Zeilen, Umschalt erweitert die Auswahl, Strg+A wählt alle Zeilen, Strg+C kopiert die ausgewählten und Strg+Umschalt+C alle; Umschalt+F10 öffnet das Menü.</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>A simple tool for changing filename cases</source>
        <translation>Ändert die Schreibweise von Dateinamen</translation>
    </message>
    <message>
        <source>Copyright (C) 2012 The Vastrel Authors</source>
        <translation>Copyright (C) 2012 The Vastrel Authors</translation>
    </message>
    <message>
        <source>For updates and info please visit</source>
        <translation>Neuigkeiten und Informationen unter</translation>
    </message>
    <message>
        <source>Follow @vastrel on Mastodon</source>
        <translation>Folgen Sie @vastrel auf Mastodon</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Rename all files in directory</source>
        <translation>Alle Dateien im Verzeichnis umbenennen</translation>
    </message>
    <message>
        <source>Rename individual file(s)</source>
        <translation>Einzelne Datei(en) umbenennen</translation>
    </message>
</context>
<context>
    <name>vastrel::LogActions</name>
    <message>
        <source>Undo this run</source>
        <translation>Diesen Lauf rückgängig machen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy all</source>
        <translation>Alles kopieren</translation>
    </message>
    <message>
        <source>Not while a run is under way</source>
        <translation>Nicht während ein Lauf arbeitet</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>Nichts rückgängig zu machen</translation>
    </message>
    <message>
        <source>Gives every entry the last run renamed its name back</source>
        <translation>Gibt jedem Eintrag, den der letzte Lauf umbenannt hat, seinen Namen zurück</translation>
    </message>
    <message>
        <source>Log actions</source>
        <translation>Protokollaktionen</translation>
    </message>
</context>
<context>
    <name>vastrel::TDirectoryEdit</name>
    <message>
        <source>Browse for a directory</source>
        <translation>Verzeichnis auswählen</translation>
    </message>
    <message>
        <source>Space opens the folder chooser; Alt+Down in the directory field does too.</source>
        <translation>Leertaste öffnet die Ordnerauswahl; Alt+Pfeil runter im Verzeichnisfeld ebenso.</translation>
    </message>
    <message>
        <source>No folder of this name exists: Go renames nothing.</source>
        <translation>Es gibt keinen Ordner dieses Namens: Los benennt nichts um.</translation>
    </message>
</context>
<context>
    <name>vastrel::TForm</name>
    <message>
        <source>Cannot make a visible window modal</source>
        <translation>Ein sichtbares Fenster kann nicht modal werden</translation>
    </message>
</context>
<context>
    <name>vastrel::TOpenDialog</name>
    <message>
        <source>Open existing file</source>
        <translation>Vorhandene Datei öffnen</translation>
    </message>
    <message>
        <source>All File Types(*.*)</source>
        <translation>Alle Dateitypen(*.*)</translation>
    </message>
    <message>
        <source>All File Types(*)</source>
        <translation>Alle Dateitypen(*)</translation>
    </message>
</context>
<context>
    <name>vastrel::TfrmAbout</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Enter or Space closes the dialog; so does Escape.</source>
        <translation>Eingabe oder Leertaste schließt den Dialog, ebenso Esc.</translation>
    </message>
    <message>
        <source>Enter or Space opens the address.</source>
        <translation>Eingabe oder Leertaste öffnet die Adresse.</translation>
    </message>
</context>
<context>
    <name>vastrel::TfrmMain</name>
    <message>
        <source>Directory</source>
        <translation>Verzeichnis</translation>
    </message>
    <message>
        <source>Files to rename</source>
        <translation>Umzubenennende Dateien</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Remove selected files</source>
        <translation>Ausgewählte Dateien entfernen</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Upper case</source>
        <translation>Großschrift</translation>
    </message>
    <message>
        <source>Lowercase</source>
        <translation>Kleinschrift</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Los</translation>
    </message>
    <message>
        <source>A new version is available</source>
        <translation>Eine neue Version ist verfügbar</translation>
    </message>
    <message>
        <source>Uppercase</source>
        <translation>Großschrift</translation>
    </message>
    <message numerus="yes">
        <source>%1 - finishing the run, then closing: %n done</source>
        <translation>
            <numerusform>%1 - beendet den Lauf, dann schließt es: %n erledigt</numerusform>
            <numerusform>%1 - beendet den Lauf, dann schließt es: %n erledigt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 - renaming: %n done</source>
        <translation>
            <numerusform>%1 - benennt um: %n erledigt</numerusform>
            <numerusform>%1 - benennt um: %n erledigt</numerusform>
        </translation>
    </message>
    <message>
        <source>The About dialog was not created</source>
        <translation>Der Info-Dialog wurde nicht erstellt</translation>
    </message>
</context>
<context>
    <name>vastrel::WindowDrops</name>
    <message>
        <source>Left out of the last drop</source>
        <translation>Beim letzten Ablegen ausgelassen</translation>
    </message>
    <message>
        <source>everything: a run is under way; drop again when it has ended</source>
        <translation>alles: ein Lauf arbeitet; legen Sie erneut ab, wenn er beendet ist</translation>
    </message>
    <message>
        <source>everything: only files and folders can be dropped here</source>
        <translation>alles: hier können nur Dateien und Ordner abgelegt werden</translation>
    </message>
    <message>
        <source>%1: not a file or folder on this computer</source>
        <translation>%1: keine Datei und kein Ordner auf diesem Computer</translation>
    </message>
    <message>
        <source>%1: no longer there</source>
        <translation>%1: nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>%1: cannot be read</source>
        <translation>%1: kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1: holds no files (its subfolders are not added)</source>
        <translation>%1: enthält keine Dateien (seine Unterordner werden nicht hinzugefügt)</translation>
    </message>
    <message>
        <source>everything: its source offered only to move it, and the files themselves are never taken</source>
        <translation>alles: die Quelle bot nur an, es zu verschieben, und die Dateien selbst werden nie übernommen</translation>
    </message>
    <message>
        <source>Left out of the last drop:</source>
        <translation>Beim letzten Ablegen ausgelassen:</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiteres</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
</context>
</TS>
