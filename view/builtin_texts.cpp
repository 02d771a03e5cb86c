// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in German texts. Leading and trailing blanks belong to the texts:
// labels such as " m " and "  Hz" are drawn straight after a number.
#include "view/builtin_texts.h"

#include <algorithm>

#include "records/text_ids.h"

namespace lc {
namespace {

// Holds the German texts in two constant tables sorted by id and finds one by its number with a
// binary search. A lookup goes through builtinText, which asks findText for this table first and
// for the added texts second; builtinTexts hands out this table alone. Checks at compile time keep
// both tables ascending and their id ranges apart, which the search relies on. Nothing is built or
// changed at run time, so there is no setup to call first. A new entry here must go in at its
// place by id, and the count asserted below must change with it.
constexpr BuiltinText kTexts[] = {
    {1111, "leakcorr"},
    {1112, "Zeit-Zoom plus"},
    {1113, "Zeit-Zoom minus"},
    {1114,
     "Die Schallgeschwindigkeits - Messung ist nur möglich bei:  \n"
     "\n"
     "   ´ Ein Rohrabschnitt ´\n"
     "\n"
     "Bitte ändern im Menü   ´ Einstellungen ´."},
    {1115, "Bedienungsfehler !"},
    {1116,
     "Die 3 - Punkt - Messung ist nur möglich bei: \n"
     "\n"
     "   ´ Ein Rohrabschnitt ´\n"
     "   ´ Kreuzkorrelation ´\n"
     "\n"
     "Bitte ändern im Menü   ´ Einstellungen ´."},
    {1117, "m/sec"},
    {1118, "Eingabefehler !"},
    {1119, "Ort"},
    {1120, "Straße"},
    {1121, "Name"},
    {1122, "L1 =  "},
    {1123, "L2 =  "},
    {1124, "L3 =  "},
    {1125, "V1 =  "},
    {1126, "V2 =  "},
    {1127, "V3 =  "},
    {1128, "Test der Messeinrichtung"},
    {1129, "PCM-DAS16D/12"},
    {1130, "PCI-DAS1000"},
    {1131, "PC-CARD-DAS16/12"},
    {1132, "Kein Timer vorhanden"},
    {1133, "Rechnerfehler"},
    {1134, "Peak: KA 1"},
    {1135, "Cursor: KA 1"},
    {1136, "KA 2"},
    {1137, "Leckort"},
    {1138, " m "},
    {1139, "  ms"},
    {1140, "  Hz"},
    {1141, "Lk =  "},
    {1142, "Vb =  "},
    {1143, " Vb ungeeignet ! "},
    {1144,
     "Die aktuelle Messung wurde nicht gesichert. \n"
     "\n"
     "      Soll sie gespeichert werden ?"},
    {1145, " Vb nicht gemessen "},
    {1146, "***L =  "},
    {1147, " Messung mit L1:  "},
    {1148, " Messung mit ***L:  "},
    {1149,
     "Mehrere Rohrabschnitte sind  nur möglich bei: \n"
     "\n"
     "   ´ Standard - Messung ´\n"
     "\n"
     "Bitte ändern im Menü   ´ Einstellungen ´."},
    {1150, "Die Datei kann nicht geöffnet werden"},
    {1151, "PMD-1208FS"},
    {1152, "Achtung !"},
    {1153, "Board #0"},
    {1154, "Frequenz-Zoom plus"},
    {1155, "Frequenz-Zoom minus"},
    {1156,
     "Die individuellen Parameter \n"
     "werden überschrieben. \n"
     "\n"
     "Ist das korrekt ?"},
    {1157, "Messung der Schallgeschwindigkeit"},
    {1159,
     "Bei der Messung ist eine begleitende \n"
     "Erklärung der Vorgehensweise wählbar. \n"
     "\n"
     "Wollen Sie diese Möglichkeit nutzen ?"},
    {1160, "Der Messaufbau ist wie bei der \nStandardmessung vorzunehmen."},
    {1161,
     "Da die wirkliche Schallgeschwindigkeit noch \n"
     "unbekannt ist, muss für V1 ein Wert eingegeben \n"
     "werden, der kleiner als die wirkliche \n"
     "Schallgeschwindigkeit ist."},
    {1162,
     "Die Messung erfordert eine Leckstelle \n"
     "bekannter Lage mit einem korrelierbaren Signal. \n"
     "Dieses ´künstliche´ Leck kann innerhalb oder \n"
     "ausserhalb der aufgebauten Messstrecke liegen.\n"
     "\n"
     "Richten Sie bitte ein solches \n"
     "´künstliches´ Leck ein!"},
    {1163,
     "Lage Lk des künstlichen Lecks: \n"
     "\n"
     "Lk = 0,  wenn es ausserhalb und links \n"
     "         von Kanal 1 liegt.\n"
     "Lk = L1, wenn es ausserhalb und rechts \n"
     "         von Kanal 2 liegt.\n"
     "Lk = Abstand von Kanal 1, wenn es innerhalb \n"
     "     der Messstrecke liegt."},
    {1164,
     "Geben Sie nun bitte \n"
     "\n"
     "       L1 , V1 und Lk \n"
     "\n"
     "ein und starten Sie eine Messung!"},
    {1165,
     "Der Bildschirm zeigt Ihre letzte \n"
     "Messung. \n"
     "Wenn darin schon der Peak eines künstlichen \n"
     "Lecks vorhanden ist, brauchen Sie keine \n"
     "neue Messung auszuführen.\n"
     "\n"
     "Ist das der Fall ?"},
    {1166,
     "Geben Sie Lk ein und \n"
     "klicken Sie mit dem Cursor auf den Peak \n"
     "des künstlichen Lecks.\n"
     "Die wirkliche Schallgeschwindigkeit\n"
     "Vb wird berechnet und angezeigt.\n"
     "Wenn   ´Vb ungeeignet´  erscheint,\n"
     "ist Vb kleiner als 200 m/sec oder \n"
     "grösser als 2000 m/sec."},
    {1168,
     "Soll die berechnete Schallgeschwindigkeit Vb \n"
     "für die weitere Messung verwendet werden ?\n"
     "\n"
     "       Vb [m/sec]  =  "},
    {1169,
     "Der Bildschirm zeigt Ihre letzte \n"
     "Messung. \n"
     "\n"
     "Soll diese Messung als Erstmessung  \n"
     "gebraucht werden ?"},
    {1170,
     "Für die zweite Messung muss ein\n"
     "Kanal umgesetzt werden.\n"
     "\n"
     "Versetzen Sie bitte den\n"
     "\n"
     "      gelben Kanal 1\n"
     "\n"
     " oder den \n"
     "\n"
     "      grünen Kanal 2 \n"
     "\n"
     "an einem neuen Messpunkt."},
    {1171,
     "Geben Sie nun die neue Länge   ***L  ein \n"
     "und starten Sie eine neue Messung. \n"},
    {1172,
     "Wählen Sie für die Schallgeschwindigkeit v1 einen Wert,\n"
     "der kleiner als die wirkliche Schallgeschwindigkeit ist,\n"
     "z.B. für Metall\n"
     "\n"
     "v1 = 999 m/sec \n"
     "\n"
     "oder für Kunststoff \n"
     "\n"
     "v1 = 222 m/sec"},
    {1173, "Leckposition von Kanal 1, Abstand [m]"},
    {1174, "Qualität der Messung [%]"},
    {1175,
     "Sie haben die erste Messung mit\n"
     "\n"
     "          L1\n"
     "\n"
     "durchgeführt. \n"
     "\n"
     "Soll diese Messung noch fortgesetzt werden ?"},
    {1176,
     "Sie haben die zweite Messung mit\n"
     "\n"
     "          ***L\n"
     "\n"
     " durchgeführt. \n"
     "\n"
     "Soll diese Messung noch fortgesetzt werden ?"},
    {1177,
     "Die berechnete Schallgeschwindigkeit\n"
     "liegt ausserhalb der Grenzen von\n"
     "\n"
     "    200 m/sec \n"
     "\n"
     "bis\n"
     "\n"
     "    2000 m/sec\n"
     "\n"
     "und ist daher ungeeignet.\n"
     "\n"
     "\n"
     "Sie können jedoch mit dem Cursor \n"
     "einen anderen Peak anwählen."},
    {1178, "Umgesetzter Kanal:  "},
    {1179,
     "Die ausgewählte Datei kann nicht \n"
     "geöffnet werden, da sie nicht die \n"
     "Extension \n"
     "\n"
     "    -cor-    \n"
     "\n"
     "hat!"},
    {1180, "AcroRd32.exe wurde nicht gefunden"},
    {1181, "Geben Sie bitte den vollständigen Pfad ein"},
    {1182, "Die berechnete Schallgeschwindigkeit vb beträgt:"},
    {1184, "Leckort [m]:  "},
    {1185, "Die korrigierten Abstände betragen von"},
    {1186, "Geben Sie nun die Länge L1 ein\n "},
    {1187,
     "Soll die berechnete Schallgeschwindigkeit Vb \n"
     "für die weitere Messung verwendet werden ?"},
    {1189,
     "Geben Sie die Anzahl der Rohrabschnitte ein: \n"
     "Wie oft ändert sich das Material bzw. \n"
     "der Durchmesser der Leitung ?"},
    {1190,
     "Geben Sie die Rohrdaten ein: die Länge, \n"
     "den Durchmesser und das Material.\n"
     "Beginnen Sie bei mehreren Rohrabschnitten \n"
     "immer beim gelben Kanal 1."},
    {1193, "Es existiert keine Datei mit dem Namen"},
    {1194, "Kein Drucker als Standarddrucker ausgewählt !"},
    {1195, "leakcorr"},
    {1199, "Ergebnis, Position [m]:"},
    {1200, "maximaler Peak"},
    {1201, "Cursorposition"},
    {1202, "Distanz von Kanal 1 / Kanal 2:"},
    {1203, "Basis des Ergebnisses:"},
    {1204, "Uhr"},
    {1205, "Anzahl der Rohrabschnitte :"},
    {1206, "Rohrabschnitte [m] :"},
    {1207, "Schallgeschwindigkeiten [m/s] :"},
    {1208, "Messergebnisse :"},
    {1209, "Peak :  Abstand [m]"},
    {1210, "Korrelationsfunktion"},
    {1211, "manuell gefiltert :"},
    {1212, "automatisch gefiltert :"},
    {1213, "TOP - Funktion"},
    {1214, "Bemerkungen :"},
    {1215, "Aktuelle Messung"},
    {1216, "Spektrum"},
    {1217, "Kohärenz"},
    {1218, "   Seite: "},
    {1219, "Kanal"},
    {1220, "Cursor :  Abstand [m] "},
    {1221, "Filter:"},
    {1222, "Hz"},
    {1224, "Kreuzspektrum"},
    {1225, "Spektrum Kanal 1"},
    {1226, "Spektrum Kanal 2"},
    {1227,
     "\n"
     "leakcorr  -  Leckortung an Wasser- und Gasleitungen\n"
     "\n"
     "Version"},
    {1231, "Nr."},
    {1232, "Mittelungen:  "},
    {1234, "Schadenskizze: "},
    {1235, "Unterschrift: "},
    {1236, "Diese DLL existiert nicht !"},
    {1237, "Messprotokoll"},
    {1238, "L1[m] = "},
    {1239, "L2[m] = "},
    {1240, "L3[m] = "},
    {1241, "v1[m/s] = "},
    {1242, "v2[m/s] = "},
    {1243, "v3[m/s] = "},
    {1245, "Länge [m]"},
    {1246, "v-Schall [m/s]:"},
    {1247, "Material"},
    {1248, "DN [mm]"},
    {1249, "Die PC-Card arbeitet nicht.\n\n"},
    {1250,
     "Sie können Messungen mit simulierten Messwerten durchführen,\n"
     "und gespeicherte Messungen bearbeiten.\n"
     "\n"},
    {1401, " Der gelbe Funk 1 ist OK "},
    {1402, " Pegel gelber Kanal 1 "},
    {1403, " Vergrößert oder verkleinert Darstellung gelbes Geräusch 1 "},
    {1404, " Manuelle Verstärkereinstellung gelber Kanal 1 "},
    {1405, " Standort: Gelber Kanal 1 "},
    {1406, " Stop wegen Störung!  Ignorieren mit: -Fortsetzen- "},
    {1407, " Geräusch gelber Kanal 1 "},
    {1408, " Symbolische Darstellung der Messstrecke "},
    {1409, " Die Messung wurde gestoppt. Bitte warten! "},
    {1410, " Stop wegen Störung! Bitte warten! "},
    {1411, " Vorgehensweise: Funktion ´Schallgeschwindigkeits - Messung´ erneut anwählen "},
    {1413,
     " Eingabe der Länge der Messstrecke in [m],  "
     "Maus-Klick: Schallgeschwindigkeits-Tabelle"},
    {1414,
     " Eingabe der Schallgeschwindigkeit in [m/s],  "
     "Maus-Klick: Schallgeschwindigkeits-Tabelle"},
    {1420, " Der grüne Funk 2 ist OK "},
    {1421, " Pegel grüner Kanal 2 "},
    {1422, " Vergrößert oder verkleinert Darstellung grünes Geräusch 2 "},
    {1423, " Manuelle Verstärkereinstellung grüner Kanal 2 "},
    {1424, " Standort: Grüner Kanal 2 "},
    {1425, " Der gelbe Funk 1 ist nicht OK "},
    {1426, " Der grüne Funk 2 ist nicht OK "},
    {1427, " Geräusch grüner Kanal 2 "},
    {1428, " Messergebnis "},
    {1429, " Anzahl der Mittelungen"},
    {1430, " Messung läuft!  "},
    {1431, " Korrelationsfunktion "},
    {1432, " TOP-Funktion "},
    {1433, " Kohärenzfunktion "},
    {1434, " Kreuzspektrum "},
    {1435, " Spektrum Kanal 1 "},
    {1436, " Spektrum Kanal 2 "},
    {1437, " Automatische Frequenzanalyse läuft."},
    {1438, " Erweiterte Messung läuft."},
    {1440, "D N  [mm]"},
    {1441, "Guss"},
    {1442, "Stahl"},
    {1443, "AZ"},
    {1444, "PVC"},
    {1445, "PE"},
    {1446, "Kupfer"},
    {1447, "Blei"},
    {1448, "Beton"},
    {1449, "User"},
    {3007, "Datum"},
    {3013, "Kanal 1"},
    {3015, "Kanal 2"},
    {3016, "Datei"},
    {3028, "leakcorr  -  Protokoll"},
    {3092, "Rohrdaten"},
    {3200, "Schallgeschwindigkeits - Tabelle"},
    {3203, "3 - Punkt - Messung"},
    {3204, "Schallgeschwindigkeits - Messung"},
};

// Compares each entry with the one before it, which is enough to prove the whole table sorted.
// Equal ids fail as well as falling ones, so an id cannot stand twice and hide one of its texts.
// Gaps are allowed: 1157 is followed by 1159, and 1157 >= 1159 is false, so the loop goes on.
// Being constexpr, the function can run inside the static_assert, which also requires the table
// itself to be constexpr.
constexpr bool idsAscending() {
    // Starting at 1 gives the first entry a neighbour at i - 1 without the unsigned index wrapping
    // below zero. The first step compares 1111 with 1112, the last one 3203 with 3204.
    for (std::size_t i = 1; i < std::size(kTexts); ++i)
        if (kTexts[i - 1].id >= kTexts[i].id) return false;
    return true;
}
// std::lower_bound requires a sorted range but does not check it. With an entry out of place, the
// search could turn into the wrong half and report a text as absent although it is in the table.
// Stopping the build here is what lets findText do without a check of its own at run time.
static_assert(idsAscending(), "the lookup searches the table by id");
// The instrument's 174 without its imprint line 1244 (the protocol prints the
// operating company instead), with the units and labels 1117, 3007 and 3016
// that it left to the language files.
static_assert(std::size(kTexts) == 176);

// Texts of the dialogs and failures that the instrument's table has no text
// for; language entries 303 and up stand for them.
constexpr BuiltinText kAddedTexts[] = {
    {text::kImportFolder, "Vantor: Das Gerät antwortet nicht. Ordner mit den Aufnahmen wählen"},
    {text::kChooseViewer, "PDF-Betrachter wählen"},
    {text::kChooseLanguage, "Sprachdatei wählen"},
    {text::kUnreadableMeasurement, "Die Datei enthält keine lesbare Messung"},
    {text::kMeasurementNotWritten, "Die Messung konnte nicht gespeichert werden"},
    {text::kImportBackupFailed,
     "Die aktuelle Messung konnte nicht gesichert werden;\nder Import wurde nicht ausgeführt"},
    {text::kNotPrinted, "Der Drucker oder die Datei konnte nicht geöffnet werden"},
    {text::kNoSecondResult, "kein Ergebnis: Vb ungeeignet"},
    {text::kJobScreen, "Aktueller Bildschirm"},
    {text::kJobEverything, "Alles"},
    {text::kPage, "Seite"},
    {text::kImportNoDevice, "Das Gerät antwortet nicht; es wurde nichts importiert."},
    {text::kImportNoIndex,
     "Im gewählten Ordner liegt kein Verzeichnis der Aufnahmen (erhuedsp.kor);\nes wurde nichts importiert."},
    {text::kImportIndexFailed,
     "Das Verzeichnis der Aufnahmen konnte nicht vom Gerät gelesen werden;\nes wurde nichts importiert."},
    {text::kImportRecordingFailed,
     "Eine Aufnahme konnte nicht gelesen werden; der Import endet hier,\ndie Aufnahmen davor sind importiert."},
    {text::kImportBusFailed, "Der Bus zum Gerät konnte nicht geöffnet werden; es wurde nichts importiert."},
    {text::kOutsideStretch, "außerhalb der Messstrecke"},
    {text::kAnalysisBand, " Frequenzanalyse: gewähltes Band"},
    {text::kSoundCard, "Soundkarte"},
    {text::kSoundCardMissing, "Die Soundkarte ist nicht vorhanden oder kann nicht geöffnet werden."},
    {text::kSoundCardOneChannel, "Die Soundkarte nimmt nur einen Kanal auf; gebraucht werden zwei."},
    {text::kSoundCardRefused, "Die Soundkarte nimmt zwei Kanäle nicht in einem bekannten Format auf."},
    {text::kSoundCardOverrun, "Messwerte gingen verloren (Überlauf)."},
    {text::kSoundCardGone, "Die Soundkarte ist nicht mehr da (abgezogen?)."},
    {text::kSoundCardStopped, "Die Soundkarte liefert keine Messwerte mehr."},
    {text::kSoundCardNotPlaying, "Die Soundkarte spielt nicht ab."},
    {text::kInputTitle, "Messeinrichtung"},
    {text::kInputBoard, "A/D-Karte"},
    {text::kInputSoundCard, "Soundkarte"},
    {text::kInputCardName, "Name der Soundkarte (ALSA):"},
    {text::kInputNotSaved, "Die Einstellung konnte nicht gespeichert werden"},
    {text::kListenChannel1, "Abhören Kanal &1"},
    {text::kListenChannel2, "Abhören Kanal &2"},
    {text::kListenBoth, "Abhören &beide Kanäle"},
    {text::kListenOff, "Abhören &aus"},
    {text::kRecentFiles, "&Zuletzt geöffnet"},
    {text::kPort, "Schnittstelle"},
    {text::kPortMissing, "gibt es nicht"},
    {text::kPortNotADevice, "ist kein serielles Gerät"},
    {text::kPortNoHardware, "hat keine serielle Schnittstelle dahinter"},
    {text::kPortNoPermission, "darf nicht geöffnet werden"},
    {text::kPortJoinGroup, "der Gruppe beitreten und neu anmelden:"},
    {text::kPortBusy, "wird von einem anderen Programm benutzt"},
    {text::kPortUnusable, "lässt sich nicht öffnen:"},
    {text::kPortSilent, "lässt sich öffnen, aber kein Gerät antwortet"},
    {text::kPortAdapterHint,
     "Ist der Adapter eingesteckt? USB-Seriell-Adapter erscheinen als /dev/ttyUSB0 oder /dev/ttyACM0."},
    {text::kSourceSimulated, "simulierte Messwerte"},
    {text::kSourceRecording, "Aufnahme"},
    {text::kContinueOtherSource,
     "Fortsetzen gäbe Messwerte einer anderen Quelle zu dieser Messung.\nDie Messung stammt von: "},
    {text::kContinueNowFrom, "Jetzt kämen die Messwerte von: "},
    {text::kContinueHowTo,
     "Wählen Sie unter Einstellungen → Messeinrichtung die Quelle der Messung wieder,\noder starten Sie eine neue "
     "Messung."},
    {text::kRunEndedByCard, "Die Messung wurde beendet."},
    {text::kNoPasses, "keine Messwerte"},
    {text::kMeasurementSource, "Quelle"},
    {text::kInputCardRate, "Abtastrate der Karte in Hz (0: nach der Messeinstellung):"},
    {text::kPipeVelocityNotANumber, "Durchmesser, Wand und Temperatur als Zahlen eingeben"},
    {text::kPipeVelocityNoBore, "Die Wand muss dünner als der halbe Durchmesser sein"},
    {text::kPipeVelocityTemperature, "Wasser von 0 bis 90 °C"},
    {text::kPipeVelocityOutsideFields, "außerhalb 150 - 2000 m/sec"},
};

// The same neighbour test for the added texts, together with the boundary between the two tables.
// The ids here are named constants, so their order cannot be read off the table; if a constant is
// renumbered, its entry may have to move too. A new text belongs where the number of its constant
// puts it, not beside the entries it resembles in subject.
constexpr bool addedIdsAscending() {
    for (std::size_t i = 1; i < std::size(kAddedTexts); ++i)
        if (kAddedTexts[i - 1].id >= kAddedTexts[i].id) return false;
    // The last id of the first table must lie below the first id of this one, so
    // text::kImportFolder has to be greater than 3204. As both tables ascend, this single
    // comparison keeps every id of one apart from every id of the other. It reads the last entry
    // as the highest, which holds only because idsAscending has been asserted for that table.
    return kTexts[std::size(kTexts) - 1].id < kAddedTexts[0].id;
}
// Unlike the first table, this one has no asserted number of entries: a text may be added without
// changing a count, as long as its id keeps the order.
static_assert(addedIdsAscending(), "the added texts follow the table in id order");

// Serves both tables through a span, so the search is written only once. The table must ascend by
// id; the two assertions above see to that for the callers in this namespace. The pointer returned
// leads to a string literal, which lives as long as the program: the caller neither frees it nor
// needs to copy it to keep it. As every entry has a text, a null pointer means only that the id is
// not in the table.
const char* findText(std::span<const BuiltinText> table, int32_t wident) {
    // Finds the first entry whose id is not less than the one wanted, in about eight comparisons
    // for the 176 entries. The comparison takes an entry on the left and a bare number on the
    // right, the order in which lower_bound passes them, so no dummy entry has to be made for the
    // search.
    const auto it = std::lower_bound(table.begin(), table.end(), wident,
                                     [](const BuiltinText& t, int32_t id) { return t.id < id; });
    // lower_bound gives a position even when the id is absent, so the entry found must be
    // compared. For 1158 it stops at 1159 and the ids differ; for 1 it stops at 1111, with the
    // same outcome. For 4000 in the first table it returns end, which must not be dereferenced:
    // the test for end therefore has to come first.
    if (it == table.end() || it->id != wident) return nullptr;
    return it->text;
}

}  // namespace

// Gives a view of the first table only, in ascending order of id from 1111 to 3204. Code that
// walks this span does not meet the added texts; those are reached by id through builtinText. The
// span owns nothing, but the array behind it is static, so the view stays valid for the whole run.
std::span<const BuiltinText> builtinTexts() { return kTexts; }

// Looks an id up in both tables and returns a null pointer if neither has it, so a caller with an
// id that may be unknown must test the result before making a string of it. Since the id ranges do
// not overlap, the order of the two searches cannot change which text is found. Asking for 3204
// ends in the first table with its last entry.
const char* builtinText(int32_t wident) {
    if (const char* text = findText(kTexts, wident)) return text;
    // Reached only when the first table has no such id. text::kImportFolder, for instance, lies
    // beyond 3204, runs off the end of the first table and is found here as the first entry. A
    // number from a gap, such as 1167, is below the ids here, so this search yields null as well.
    return findText(kAddedTexts, wident);
}

}  // namespace lc
