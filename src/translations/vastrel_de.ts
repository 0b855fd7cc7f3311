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
    <message>
        <source>With --lower or --upper the run is made without a window: every entry of the directory, or with --files each file named, as the window&apos;s Go does. Each attempt writes its log line to standard output, as the window&apos;s log shows it, and nothing else goes there. Exit status: 0 when every attempt succeeded, 1 when any failed (its line says why), when a named file is not a file, or when the directory cannot be read; 2 for a wrong argument or a directory that is none. A run stopped by Ctrl+C ends after the attempt under way, with exit status 1.

A dry run writes the line of each entry that would change, marked as not done, and changes nothing. It cannot promise what the run finds only when it acts: another program&apos;s change meanwhile, or a volume that refuses a rename.

Undo is the window&apos;s alone: a run without a window keeps nothing to undo.

The toolkit&apos;s own options, such as -style, -platform or -reverse, are taken as in every Qt program.
</source>
        <translation>Mit --lower oder --upper geschieht der Lauf ohne Fenster: jeder Eintrag des Verzeichnisses oder, mit --files, jede genannte Datei, wie bei Los im Fenster. Jeder Versuch schreibt seine Protokollzeile auf die Standardausgabe, so wie das Protokoll des Fensters sie zeigt, und nichts anderes geht dorthin. Rückgabewert: 0, wenn jeder Versuch gelang, 1, wenn einer misslang (seine Zeile sagt, warum), eine genannte Datei keine Datei ist oder das Verzeichnis nicht gelesen werden kann; 2 bei einem falschen Argument oder einem Verzeichnis, das keines ist. Ein mit Strg+C angehaltener Lauf endet nach dem laufenden Versuch, mit Rückgabewert 1.

Ein Probelauf schreibt die Zeile jedes Eintrags, der sich ändern würde, als nicht ausgeführt markiert, und ändert nichts. Er kann nicht versprechen, was der Lauf erst beim Handeln erfährt: die Änderung eines anderen Programms in der Zwischenzeit oder einen Datenträger, der eine Umbenennung verweigert.

Rückgängig machen kann nur das Fenster: ein Lauf ohne Fenster behält nichts zum Rückgängigmachen.

Die eigenen Optionen des Toolkits, etwa -style, -platform oder -reverse, werden wie in jedem Qt-Programm angenommen.
</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Nach &apos;%1&apos; fehlt ein Wert.</translation>
    </message>
    <message>
        <source>Changes the letter case of file names: every entry of a directory, or a list of files, to upper or lower case. Without --lower or --upper the window opens, and nothing is renamed until Go is pressed.</source>
        <translation>Ändert die Groß- und Kleinschreibung von Dateinamen: jeden Eintrag eines Verzeichnisses oder eine Liste von Dateien in Groß- oder Kleinbuchstaben. Ohne --lower oder --upper öffnet sich das Fenster, und umbenannt wird erst, wenn Los gedrückt wird.</translation>
    </message>
    <message>
        <source>Renames to lower case without a window, then ends.</source>
        <translation>Benennt ohne Fenster in Kleinbuchstaben um und endet dann.</translation>
    </message>
    <message>
        <source>Renames to upper case without a window, then ends.</source>
        <translation>Benennt ohne Fenster in Großbuchstaben um und endet dann.</translation>
    </message>
    <message>
        <source>With --lower or --upper: the arguments are files, each renamed in its own folder.</source>
        <translation>Mit --lower oder --upper: die Argumente sind Dateien, jede wird in ihrem eigenen Ordner umbenannt.</translation>
    </message>
    <message>
        <source>With --lower or --upper: writes the lines of the entries that would change, marked as not done, and renames nothing.</source>
        <translation>Mit --lower oder --upper: schreibt die Zeilen der Einträge, die sich ändern würden, als nicht ausgeführt markiert, und benennt nichts um.</translation>
    </message>
    <message>
        <source>The folder the directory field shows at start, or the one whose entries --lower or --upper renames.</source>
        <translation>Der Ordner, den das Verzeichnisfeld beim Start zeigt, oder der, dessen Einträge --lower oder --upper umbenennt.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>With --files: a file to rename.</source>
        <translation>Mit --files: eine umzubenennende Datei.</translation>
    </message>
    <message>
        <source>Only one of --lower and --upper can be asked.</source>
        <translation>Nur eines von --lower und --upper kann verlangt werden.</translation>
    </message>
    <message>
        <source>--files and --dry-run need --lower or --upper.</source>
        <translation>--files und --dry-run brauchen --lower oder --upper.</translation>
    </message>
    <message>
        <source>--files needs at least one file.</source>
        <translation>--files braucht mindestens eine Datei.</translation>
    </message>
    <message>
        <source>--lower and --upper need one directory, or --files and the files.</source>
        <translation>--lower und --upper brauchen ein Verzeichnis oder --files und die Dateien.</translation>
    </message>
    <message>
        <source>On Windows, vastrel.com beside vastrel.exe is the same program for a console: cmd.exe, PowerShell and scripts wait for it and get its exit status, and cmd.exe starts it for &apos;vastrel&apos; before vastrel.exe. vastrel.exe is the window&apos;s program: typed at a prompt it returns at once, before its run ends, without its exit status.
</source>
        <translation>Unter Windows ist vastrel.com neben vastrel.exe dasselbe Programm für eine Konsole: cmd.exe, PowerShell und Skripte warten darauf und erhalten seinen Rückgabewert, und cmd.exe startet es für &apos;vastrel&apos; vor vastrel.exe. vastrel.exe ist das Programm des Fensters: an einer Eingabeaufforderung eingegeben, kehrt es sofort zurück, bevor sein Lauf endet, ohne seinen Rückgabewert.
</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not UTF-8 text, so the name it gives cannot be reached from the command line; nothing was renamed.</source>
        <translation>&apos;%1&apos; ist kein UTF-8-Text, daher ist der Name, den es angibt, von der Befehlszeile aus nicht zu erreichen; nichts wurde umbenannt.</translation>
    </message>
</context>
<context>
    <name>ConsoleRun</name>
    <message>
        <source>%1: &apos;%2&apos; is not a file; it was left out.</source>
        <translation>%1: &apos;%2&apos; ist keine Datei; sie wurde ausgelassen.</translation>
    </message>
    <message>
        <source>%1: the directory &apos;%2&apos; could not be read.</source>
        <translation>%1: das Verzeichnis &apos;%2&apos; konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1: the directory &apos;%2&apos; could be read only in part; the entries not read were left as they are.</source>
        <translation>%1: das Verzeichnis &apos;%2&apos; konnte nur zum Teil gelesen werden; die nicht gelesenen Einträge blieben, wie sie waren.</translation>
    </message>
    <message>
        <source>%1: stopped after the attempt under way; the entries after the last line were not attempted.</source>
        <translation>%1: nach dem laufenden Versuch angehalten; die Einträge nach der letzten Zeile wurden nicht versucht.</translation>
    </message>
    <message>
        <source>%1: standard output could not be written; the run went on to its end.</source>
        <translation>%1: die Standardausgabe konnte nicht geschrieben werden; der Lauf ging bis zu seinem Ende weiter.</translation>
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
