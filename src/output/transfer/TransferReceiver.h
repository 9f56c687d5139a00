#pragma once
// What the receiver does with what arrived: unpacks "Daten.zip" or
// "Layover.zip" from its temp folder into the data or layover folder, and
// takes over the profile sections of a received "Umlauf.trs".

#include "TransferArchive.h"
#include "TransferProtocol.h"

namespace tarv::transfer {

// Unpacks the archive of aArt (Daten or Layover) from the temp folder into
// its folder. The lines "IMPORT FEHLER : " + name of the entries not
// unpacked. ETransferError with "IMPORT FEHLER : " and the cause when the
// archive is missing or unreadable. The data archive is all or nothing: it is
// unpacked into a staging folder, its databases are checked and its files
// placed as a restore places its files (PlaceReceivedData); a refused one
// ("IMPORT FEHLER : <name> – <cause>") leaves the Data folder as it was.
QStringList ImportiereArchiv(const TTransferOrdner& aOrdner, TOrdner aArt, const TArchivFortschritt& aFortschritt = {});

// At start-up: removes the temporary files of an unpacking or an upload that
// was interrupted (kImportVorsilbe in the data and layover folders,
// kUploadVorsilbe in the temp folder); nothing else.
void EntferneUnterbrocheneImporte(const TTransferOrdner& aOrdner);

// When the temp folder holds "Umlauf.trs": its profile sections go into the
// program's settings file, it is deleted and the settings are read
// again. False when there was none.
bool UebernimmEinstellungen(const TTransferOrdner& aOrdner);

}  // namespace tarv::transfer
