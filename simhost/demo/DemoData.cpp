// The demo's order of work: plug-in setup, the customer's own attributes,
// master data, documents.

#include "simhost/demo/DemoData.h"

#include "simhost/bridge/TsqlSession.h"
#include "simhost/demo/DemoDocumentWriter.h"
#include "simhost/demo/DemoDocuments.h"
#include "simhost/demo/DemoMasterData.h"
#include "simhost/demo/DemoSql.h"
#include "simhost/demo/InterimPluginSetup.h"

namespace simhost {

namespace {

void Fill(tsql::Session& session, const std::string& exportDir, int documents) {
  demo::AddInterimPluginSetup(session);
  // attributes of this customer's database that are not the plug-in's: the
  // call-off line an item was delivered against, the delivery place code
  session.AddColumn("TabPohybyZbozi_EXT", "_IDTermOdvolavky", "INT");
  session.AddColumn("TabDokladyZbozi_EXT", "_TC_KodMistaDodani", "NVARCHAR(20)");

  demo::MasterIds ids = demo::WriteMasterData(session, exportDir);
  demo::DemoDocumentWriter writer(session, std::move(ids));
  writer.Write(demo::DemoDocuments(documents));
}

}  // namespace

void FillDemo(tsql::Session& session, const std::string& exportDir, int documents) {
  // one transaction: a failed fill leaves no half demo behind, and the disk is written once
  demo::Run(session, "BEGIN TRANSACTION", "transaction");
  try {
    Fill(session, exportDir, documents);
  } catch (...) {
    session.Execute("IF @@TRANCOUNT > 0 ROLLBACK");
    throw;
  }
  demo::Run(session, "COMMIT", "transaction");
}

}  // namespace simhost
