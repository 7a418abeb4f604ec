// The demo's order of work: the customer's own attributes, master data,
// documents; after the plug-in's installation, the plug-in attribute values.

#include "simhost/demo/DemoData.h"

#include "simhost/bridge/TsqlSession.h"
#include "simhost/demo/DemoDocumentWriter.h"
#include "simhost/demo/DemoDocuments.h"
#include "simhost/demo/DemoMasterData.h"
#include "simhost/demo/DemoSql.h"

namespace simhost {

namespace {

DemoSettings Fill(tsql::Session& session, const std::string& exportDir, int documents) {
  // attributes of this customer's database that are not the plug-in's: the
  // call-off line an item was delivered against, the delivery place code
  session.AddColumn("TabPohybyZbozi_EXT", "_IDTermOdvolavky", "INT");
  session.AddColumn("TabDokladyZbozi_EXT", "_TC_KodMistaDodani", "NVARCHAR(20)");

  demo::MasterIds ids = demo::WriteMasterData(session, exportDir);
  demo::DemoDocumentWriter writer(session, std::move(ids));
  writer.Write(demo::DemoDocuments(documents));
  return DemoSettings{exportDir, writer.goodsTypes()};
}

void Store(tsql::Session& session, const DemoSettings& settings) {
  demo::WriteMasterDataSettings(session, settings.exportDir);
  // a document may already have its extension row (the delivery place)
  std::string batch;
  for (const auto& [id, goodsType] : settings.goodsTypes) {
    const std::string key = std::to_string(id);
    batch += "IF EXISTS (SELECT * FROM TabDokladyZbozi_EXT WHERE ID = " + key + ")\n"
             "  UPDATE TabDokladyZbozi_EXT SET _FV_GEI_TypZbozi = " + demo::Text(goodsType) + " WHERE ID = " + key + "\n"
             "ELSE\n"
             "  INSERT INTO TabDokladyZbozi_EXT (ID, _FV_GEI_TypZbozi) VALUES (" + key + ", " + demo::Text(goodsType) +
             ")\n";
  }
  if (!batch.empty()) demo::Run(session, batch, "goods types of the documents");
}

// One transaction: a failed step leaves nothing half written, and the disk is written once.
template <typename Step>
void InTransaction(tsql::Session& session, Step step) {
  demo::Run(session, "BEGIN TRANSACTION", "transaction");
  try {
    step();
  } catch (...) {
    session.Execute("IF @@TRANCOUNT > 0 ROLLBACK");
    throw;
  }
  demo::Run(session, "COMMIT", "transaction");
}

}  // namespace

DemoSettings FillDemoData(tsql::Session& session, const std::string& exportDir, int documents) {
  DemoSettings settings;
  InTransaction(session, [&] { settings = Fill(session, exportDir, documents); });
  return settings;
}

void StoreDemoSettings(tsql::Session& session, const DemoSettings& settings) {
  InTransaction(session, [&] { Store(session, settings); });
}

}  // namespace simhost
