// SPDX-License-Identifier: GPL-3.0-or-later
// The ids of the texts the program looks up, one name per id, grouped by where
// the text appears and named after what it says. The built-in German texts
// (view/builtin_texts.cpp) and the language files are keyed by these ids; the
// labels and captions of a dialog's controls are keyed by its control ids,
// which its headless header names (dialogs/<name>.h).
#pragma once

#include <cstdint>

namespace lc::text {

// Captions of the message boxes and windows.
inline constexpr int32_t kFrameCaption = 1111;           // "leakcorr"; the program's name
inline constexpr int32_t kCaptionOperatingError = 1115;  // "Bedienungsfehler !"
inline constexpr int32_t kCaptionInputError = 1118;      // "Eingabefehler !"
inline constexpr int32_t kCaptionDeviceTest = 1128;      // "Test der Messeinrichtung"
inline constexpr int32_t kCaptionAttention = 1152;       // "Achtung !"
inline constexpr int32_t kCaptionSoundVelocity = 1157;   // "Messung der Schallgeschwindigkeit"
// "AcroRd32.exe wurde nicht gefunden"; the PDF viewer was not found
inline constexpr int32_t kCaptionViewerNotFound = 1180;
inline constexpr int32_t kProgramName = 1195;        // "leakcorr"; caption of Info, title of the printouts
inline constexpr int32_t kCaptionThreePoint = 3203;  // "3 - Punkt - Messung"

// Units drawn after a number.
inline constexpr int32_t kUnitVelocity = 1117;      // "m/sec"
inline constexpr int32_t kUnitMetres = 1138;        // " m "
inline constexpr int32_t kUnitMilliseconds = 1139;  // "  ms"
inline constexpr int32_t kUnitHertz = 1140;         // "  Hz"

// The main window: zoom buttons, the pipe diagram and its fields.
inline constexpr int32_t kTimeZoomPlus = 1112;        // "Zeit-Zoom plus"
inline constexpr int32_t kTimeZoomMinus = 1113;       // "Zeit-Zoom minus"
inline constexpr int32_t kFrequencyZoomPlus = 1154;   // "Frequenz-Zoom plus"
inline constexpr int32_t kFrequencyZoomMinus = 1155;  // "Frequenz-Zoom minus"
inline constexpr int32_t kLabelL1 = 1122;             // "L1 =  "; L2, L3 follow
inline constexpr int32_t kLabelL2 = 1123;             // "L2 ="
inline constexpr int32_t kLabelL3 = 1124;             // "L3 ="
inline constexpr int32_t kLabelV1 = 1125;             // "V1 =  "; V2, V3 follow
inline constexpr int32_t kLabelV2 = 1126;             // "V2 ="
inline constexpr int32_t kLabelV3 = 1127;             // "V3 ="
inline constexpr int32_t kLabelLk = 1141;             // "Lk =  "
inline constexpr int32_t kLabelNewLength = 1146;      // "***L =  "

// The result panel.
inline constexpr int32_t kLeakPositionFromChannel1 = 1173;  // "Leckposition von Kanal 1, Abstand [m]"
inline constexpr int32_t kMeasurementQuality = 1174;        // "Qualität der Messung [%]"
inline constexpr int32_t kMeasuredVelocity = 1142;          // "Vb =  "
inline constexpr int32_t kVelocityUnsuitable = 1143;        // " Vb ungeeignet ! "
inline constexpr int32_t kVelocityNotMeasured = 1145;       // " Vb nicht gemessen "
inline constexpr int32_t kMeasurementWithL1 = 1147;         // " Messung mit L1:  "
inline constexpr int32_t kMeasurementWithNewLength = 1148;  // " Messung mit ***L:  "

// The status line: what the mouse points at and what the run does.
inline constexpr int32_t kStatusLink1Ok = 1401;      // "Der gelbe Funk 1 ist OK"
inline constexpr int32_t kStatusLevel1 = 1402;       // "Pegel gelber Kanal 1"
inline constexpr int32_t kStatusZoom1 = 1403;        // "Vergrößert oder verkleinert Darstellung gelbes Geräusch 1"
inline constexpr int32_t kStatusManualGain1 = 1404;  // "Manuelle Verstärkereinstellung gelber Kanal 1"
inline constexpr int32_t kStatusSite1 = 1405;        // "Standort: Gelber Kanal 1"
inline constexpr int32_t kStatusStoppedByDisturbance = 1406;  // "Ignorieren mit: -Fortsetzen-"
inline constexpr int32_t kStatusNoise1 = 1407;                // "Geräusch gelber Kanal 1"
inline constexpr int32_t kStatusPipeDiagram = 1408;           // "Symbolische Darstellung der Messstrecke"
inline constexpr int32_t kStatusStopping = 1409;              // "Die Messung wurde gestoppt. Bitte warten!"
inline constexpr int32_t kStatusDisturbanceWait = 1410;       // "Stop wegen Störung! Bitte warten!"
// "Vorgehensweise: Funktion ´Schallgeschwindigkeits - Messun…"
inline constexpr int32_t kStatusSoundVelocityAgain = 1411;
inline constexpr int32_t kStatusLengthEntry = 1413;  // "Eingabe der Länge der Messstrecke in [m], Maus-Klick: Sch…"
inline constexpr int32_t kStatusVelocityEntry = 1414;  // "Eingabe der Schallgeschwindigkeit in [m/s], Maus-Klick: S…"
inline constexpr int32_t kStatusLink2Ok = 1420;        // "Der grüne Funk 2 ist OK"
inline constexpr int32_t kStatusLevel2 = 1421;         // "Pegel grüner Kanal 2"
inline constexpr int32_t kStatusZoom2 = 1422;        // "Vergrößert oder verkleinert Darstellung grünes Geräusch 2"
inline constexpr int32_t kStatusManualGain2 = 1423;  // "Manuelle Verstärkereinstellung grüner Kanal 2"
inline constexpr int32_t kStatusSite2 = 1424;        // "Standort: Grüner Kanal 2"
inline constexpr int32_t kStatusLink1NotOk = 1425;   // "Der gelbe Funk 1 ist nicht OK"
inline constexpr int32_t kStatusLink2NotOk = 1426;   // "Der grüne Funk 2 ist nicht OK"
inline constexpr int32_t kStatusNoise2 = 1427;       // "Geräusch grüner Kanal 2"
inline constexpr int32_t kStatusResult = 1428;       // "Messergebnis"
inline constexpr int32_t kNumberOfAverages = 1429;   // " Anzahl der Mittelungen"
inline constexpr int32_t kStatusRunning = 1430;      // " Messung läuft!  "
// "Korrelationsfunktion"; the six curves, in the order of kCurveSlots
inline constexpr int32_t kStatusCorrelation = 1431;
inline constexpr int32_t kStatusTop = 1432;                // "TOP-Funktion"
inline constexpr int32_t kStatusCoherence = 1433;          // "Kohärenzfunktion"
inline constexpr int32_t kStatusCrossSpectrum = 1434;      // "Kreuzspektrum"
inline constexpr int32_t kStatusSpectrum1 = 1435;          // "Spektrum Kanal 1"
inline constexpr int32_t kStatusSpectrum2 = 1436;          // "Spektrum Kanal 2"
inline constexpr int32_t kStatusFrequencyAnalysis = 1437;  // "Automatische Frequenzanalyse läuft."
inline constexpr int32_t kStatusExtendedRun = 1438;        // "Erweiterte Messung läuft."

// The A/D board and the test of the measuring equipment.
inline constexpr int32_t kBoardPcmDas16d12 = 1129;  // "PCM-DAS16D/12"
inline constexpr int32_t kBoardPciDas1000 = 1130;   // "PCI-DAS1000"
inline constexpr int32_t kBoardPcCardDas16 = 1131;  // "PC-CARD-DAS16/12"
inline constexpr int32_t kBoardPmd1208fs = 1151;    // "PMD-1208FS"
inline constexpr int32_t kBoardEntry = 1153;        // "Board #0"
inline constexpr int32_t kNoTimer = 1132;           // "Kein Timer vorhanden"
inline constexpr int32_t kDriverMissing = 1236;     // "Diese DLL existiert nicht !"
inline constexpr int32_t kPcCardNotWorking = 1249;  // "Die PC-Card arbeitet nicht."
// "Sie können Messungen mit simulierten Messwerten durchführ…"
inline constexpr int32_t kSimulatedMeasurementsPossible = 1250;

// The settings.
// "Mehrere Rohrabschnitte sind nur möglich bei: ´ Standard -…"
inline constexpr int32_t kSeveralSectionsStandardOnly = 1149;
// "Die individuellen Parameter werden überschrieben. Ist das…"
inline constexpr int32_t kOverwriteIndividualParameters = 1156;

// The sound-velocity measurement.
// "Die Schallgeschwindigkeits - Messung ist nur möglich bei:…"
inline constexpr int32_t kSoundVelocityOneSectionOnly = 1114;
// "Bei der Messung ist eine begleitende Erklärung der Vorgeh…"
inline constexpr int32_t kSoundVelocityOfferExplanation = 1159;
// "Der Messaufbau ist wie bei der Standardmessung vorzunehmen."
inline constexpr int32_t kSoundVelocitySetUpAsStandard = 1160;
// "Da die wirkliche Schallgeschwindigkeit noch unbekannt ist…"
inline constexpr int32_t kSoundVelocityV1BelowReal = 1161;
// "Die Messung erfordert eine Leckstelle bekannter Lage mit…"
inline constexpr int32_t kSoundVelocityNeedsKnownLeak = 1162;
// "Lage Lk des künstlichen Lecks: Lk = 0, wenn es ausserhalb…"
inline constexpr int32_t kSoundVelocityWhereLkIs = 1163;
// "Geben Sie nun bitte L1 , V1 und Lk ein und starten Sie ei…"
inline constexpr int32_t kSoundVelocityEnterL1V1Lk = 1164;
// "Der Bildschirm zeigt Ihre letzte Messung. Wenn darin scho…"
inline constexpr int32_t kSoundVelocityShownUsable = 1165;
// "Geben Sie Lk ein und klicken Sie mit dem Cursor auf den P…"
inline constexpr int32_t kSoundVelocityEnterLkAndClick = 1166;
inline constexpr int32_t kSoundVelocityAdoptWithValue = 1168;  // "... Vb [m/sec] = "
// "Die berechnete Schallgeschwindigkeit liegt ausserhalb der…"; outside 200 to 2000 m/sec
inline constexpr int32_t kSoundVelocityOutOfRange = 1177;
// "Soll die berechnete Schallgeschwindigkeit Vb für die weit…"; the same question without the value
inline constexpr int32_t kSoundVelocityAdopt = 1187;

// The three-point measurement.
// "Die 3 - Punkt - Messung ist nur möglich bei: ´ Ein Rohrab…"
inline constexpr int32_t kThreePointPreconditions = 1116;
// "Der Bildschirm zeigt Ihre letzte Messung. Soll diese Mess…"
inline constexpr int32_t kThreePointUseShownAsFirst = 1169;
// "Für die zweite Messung muss ein Kanal umgesetzt werden. V…"
inline constexpr int32_t kThreePointMoveAChannel = 1170;
inline constexpr int32_t kThreePointChooseV1 = 1172;  // "Wählen Sie für die Schallgeschwindigkeit v1 einen Wert, d…"
// "Sie haben die erste Messung mit L1 durchgeführt. Soll die…"
inline constexpr int32_t kThreePointContinueFirst = 1175;
// "Sie haben die zweite Messung mit ***L durchgeführt. Soll…"
inline constexpr int32_t kThreePointContinueSecond = 1176;
inline constexpr int32_t kThreePointMovedChannel = 1178;        // "Umgesetzter Kanal:  "
inline constexpr int32_t kThreePointComputedVelocity = 1182;    // "Die berechnete Schallgeschwindigkeit vb beträgt:"
inline constexpr int32_t kThreePointCorrectedDistances = 1185;  // "Die korrigierten Abstände betragen von"
inline constexpr int32_t kThreePointEnterL1 = 1186;             // "Geben Sie nun die Länge L1 ein"

// Files, folders and help.
inline constexpr int32_t kNotSaved = 1144;        // "... Soll sie gespeichert werden ?"
inline constexpr int32_t kCannotOpenFile = 1150;  // "Die Datei kann nicht geöffnet werden"
// "Die ausgewählte Datei kann nicht geöffnet werden, da sie…"; the extension is not -cor-
inline constexpr int32_t kNotACorFile = 1179;
inline constexpr int32_t kEnterViewerPath = 1181;  // "Geben Sie bitte den vollständigen Pfad ein"
inline constexpr int32_t kNoSuchFile = 1193;       // "Es existiert keine Datei mit dem Namen"
// "leakcorr - Leckortung an Wasser- und Gasleitungen Version"; the body of Info
inline constexpr int32_t kAbout = 1227;
inline constexpr int32_t kDate = 3007;  // "Datum"
// Texts the program added to the instrument's table: dialog titles and
// failures the table has no text for.
// "Vantor: Das Gerät antwortet nicht. Ordner mit den Aufnahm…"; folder dialog of the device import
inline constexpr int32_t kImportFolder = 4001;
// "PDF-Betrachter wählen"; file dialog for the PDF viewer
inline constexpr int32_t kChooseViewer = 4002;
// "Sprachdatei wählen"; file dialog of the language command
inline constexpr int32_t kChooseLanguage = 4003;
inline constexpr int32_t kUnreadableMeasurement = 4004;  // "Die Datei enthält keine lesbare Messung"
inline constexpr int32_t kMeasurementNotWritten = 4005;  // "Die Messung konnte nicht gespeichert werden"
inline constexpr int32_t kImportBackupFailed = 4006;  // "Die aktuelle Messung konnte nicht gesichert werden; der I…"
// "Der Drucker oder die Datei konnte nicht geöffnet werden"; the printer or PDF file would not open
inline constexpr int32_t kNotPrinted = 4007;
// "kein Ergebnis: Vb ungeeignet"; three-point second stretch without a usable Vb
inline constexpr int32_t kNoSecondResult = 4008;
// "Aktueller Bildschirm"; print job titles (the protocol's is kProtocol)
inline constexpr int32_t kJobScreen = 4009;
inline constexpr int32_t kJobEverything = 4010;  // "Alles"
inline constexpr int32_t kPage = 4011;           // "Seite 2 / 3" on a printed curve page
// What the device import found, before its codes.
inline constexpr int32_t kImportNoDevice = 4012;     // "Das Gerät antwortet nicht; es wurde nichts importiert."
inline constexpr int32_t kImportNoIndex = 4013;      // "Im gewählten Ordner liegt kein Verzeichnis der Aufnahmen…"
inline constexpr int32_t kImportIndexFailed = 4014;  // "Das Verzeichnis der Aufnahmen konnte nicht vom Gerät gele…"
// "Eine Aufnahme konnte nicht gelesen werden; der Import end…"
inline constexpr int32_t kImportRecordingFailed = 4015;
inline constexpr int32_t kImportBusFailed = 4016;  // "Der Bus zum Gerät konnte nicht geöffnet werden; es wurde…"
// "außerhalb der Messstrecke"; an assistant candidate off the pipe
inline constexpr int32_t kOutsideStretch = 4017;
// "Frequenzanalyse: gewähltes Band"; the status line after the frequency analysis
inline constexpr int32_t kAnalysisBand = 4018;
// "&Zuletzt geöffnet"; the file menu's most recently used measurements
inline constexpr int32_t kRecentFiles = 4037;
// Why a port was of no use when the device did not answer: "Port 1
// (/dev/ttyUSB0): " and what is wrong with it.
inline constexpr int32_t kPort = 4038;              // "Schnittstelle"
inline constexpr int32_t kPortMissing = 4039;       // "gibt es nicht"
inline constexpr int32_t kPortNotADevice = 4040;    // "ist kein serielles Gerät"
inline constexpr int32_t kPortNoHardware = 4041;    // "hat keine serielle Schnittstelle dahinter"
inline constexpr int32_t kPortNoPermission = 4042;  // "darf nicht geöffnet werden"
// "der Gruppe beitreten und neu anmelden:"; followed by the group's name
inline constexpr int32_t kPortJoinGroup = 4043;
inline constexpr int32_t kPortBusy = 4044;  // "wird von einem anderen Programm benutzt"
// "lässt sich nicht öffnen:"; followed by the system's reason
inline constexpr int32_t kPortUnusable = 4045;
inline constexpr int32_t kPortSilent = 4046;  // "lässt sich öffnen, aber kein Gerät antwortet"
// "Ist der Adapter eingesteckt? USB-Seriell-Adapter erschein…"; once below the lines, when a port does not exist
inline constexpr int32_t kPortAdapterHint = 4047;
inline constexpr int32_t kSourceSimulated = 4048;      // the simulation as a measurement source
inline constexpr int32_t kSourceRecording = 4049;      // a recording as a measurement source
inline constexpr int32_t kContinueOtherSource = 4050;  // Continue refused: the source changed since the run
inline constexpr int32_t kContinueNowFrom = 4051;      // the source Continue would read
inline constexpr int32_t kContinueHowTo = 4052;        // what to do instead of Continue
inline constexpr int32_t kRunEndedByCard = 4053;       // a card failure ended a run
inline constexpr int32_t kNoPasses = 4054;             // the result of a run without a pass
inline constexpr int32_t kMeasurementSource = 4055;    // the protocol line of the measurement source
inline constexpr int32_t kInputCardRate = 4056;        // the label of the card's rate in the input dialog
// Why the pipe data dialog's calculator gives no velocity.
inline constexpr int32_t kPipeVelocityNotANumber = 4100;     // "Durchmesser, Wand und Temperatur als Zahlen eingeben"
inline constexpr int32_t kPipeVelocityNoBore = 4101;         // "Die Wand muss dünner als der halbe Durchmesser sein"
inline constexpr int32_t kPipeVelocityTemperature = 4102;    // "Wasser von 0 bis 90 °C"
inline constexpr int32_t kPipeVelocityOutsideFields = 4103;  // "außerhalb 150 - 2000 m/sec"
// The sound card in the board's place: its model text, why it does not
// measure or play, and the input dialog.
inline constexpr int32_t kSoundCard = 4020;         // "Soundkarte"
inline constexpr int32_t kSoundCardMissing = 4021;  // "Die Soundkarte ist nicht vorhanden oder kann nicht geöffn…"
inline constexpr int32_t kSoundCardOneChannel = 4022;  // "Die Soundkarte nimmt nur einen Kanal auf; gebraucht werde…"
inline constexpr int32_t kSoundCardRefused = 4023;  // "Die Soundkarte nimmt zwei Kanäle nicht in einem bekannten…"
inline constexpr int32_t kSoundCardOverrun = 4024;  // "Messwerte gingen verloren (Überlauf). Die Messung wurde b…"
inline constexpr int32_t kSoundCardGone = 4025;     // "Die Soundkarte ist nicht mehr da (abgezogen?). Die Messun…"
inline constexpr int32_t kSoundCardStopped = 4026;  // "Die Soundkarte liefert keine Messwerte mehr. Die Messung…"
inline constexpr int32_t kSoundCardNotPlaying = 4027;  // "Die Soundkarte spielt nicht ab."
inline constexpr int32_t kInputTitle = 4028;           // "Messeinrichtung"; the input dialog: its title,
inline constexpr int32_t kInputBoard = 4029;           // "A/D-Karte"; its two choices
inline constexpr int32_t kInputSoundCard = 4030;       // "Soundkarte"
inline constexpr int32_t kInputCardName = 4031;        // "Name der Soundkarte (ALSA):"; and the card's name
// "Die Einstellung konnte nicht gespeichert werden"; leakcorr.ini could not be written
inline constexpr int32_t kInputNotSaved = 4032;
// Listening: the menu entries.
inline constexpr int32_t kListenChannel1 = 4033;  // "Abhören Kanal &1"
inline constexpr int32_t kListenChannel2 = 4034;  // "Abhören Kanal &2"
inline constexpr int32_t kListenBoth = 4035;      // "Abhören &beide Kanäle"
inline constexpr int32_t kListenOff = 4036;       // "Abhören &aus"

// The measurement protocol and the printouts.
inline constexpr int32_t kPlace = 1119;               // "Ort"
inline constexpr int32_t kClock = 1204;               // "Uhr"
inline constexpr int32_t kCurrentMeasurement = 1215;  // "Aktuelle Messung"; a measurement not saved yet
inline constexpr int32_t kChannel = 1219;             // "Kanal"
inline constexpr int32_t kFilter = 1221;              // "Filter:"
inline constexpr int32_t kHz = 1222;                  // "Hz"
inline constexpr int32_t kNumberAbbreviation = 1231;  // "Nr."
inline constexpr int32_t kAverages = 1232;            // "Mittelungen:  "
inline constexpr int32_t kSketch = 1234;              // "Schadenskizze:"
inline constexpr int32_t kSignature = 1235;           // "Unterschrift:"
inline constexpr int32_t kProtocol = 1237;            // "Messprotokoll"
inline constexpr int32_t kChannel1 = 3013;            // "Kanal 1"
inline constexpr int32_t kChannel2 = 3015;            // "Kanal 2"
inline constexpr int32_t kMeasurementFile = 3016;     // "Datei"
// The captions of the six printed curves.
inline constexpr int32_t kCorrelationFunction = 1210;  // "Korrelationsfunktion"
inline constexpr int32_t kTopFunction = 1213;          // "TOP - Funktion"
inline constexpr int32_t kCoherence = 1217;            // "Kohärenz"
inline constexpr int32_t kCrossSpectrum = 1224;        // "Kreuzspektrum"
inline constexpr int32_t kSpectrumChannel1 = 1225;     // "Spektrum Kanal 1"
inline constexpr int32_t kSpectrumChannel2 = 1226;     // "Spektrum Kanal 2"

// The pipe data: column headings and the velocity table's names.
inline constexpr int32_t kLengthHeading = 1245;       // "Länge [m]"
inline constexpr int32_t kVelocityHeading = 1246;     // "v-Schall [m/s]:"
inline constexpr int32_t kMaterialHeading = 1247;     // "Material"
inline constexpr int32_t kDiameterHeading = 1248;     // "DN [mm]"
inline constexpr int32_t kDiameterRowHeading = 1440;  // "D N  [mm]"
inline constexpr int32_t kFirstMaterialName = 1441;   // "Guss"; + material code

}  // namespace lc::text
