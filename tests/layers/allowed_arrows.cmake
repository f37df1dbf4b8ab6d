# The layers of src/ and the layers each may include, lowest first. A layer may always
# include itself; the SDK's public headers (<corvane/...>) belong to "sdk".
set(layers
  platform
  sdk
  config
  schedule
  toolkit
  erpdb
  libs/bitmaps
  libs/translator
  libs/downloader
  libs/webservice
  appserver/client
  appserver
  servermodule
  module/edition
  module/env
  module/l10n
  module/controls
  module/framework
  module/options
  module/report
  module/host
  module/forms
  plugin
  shell/services
  shell/texts
  shell/queue_manager
  shell/ui
  shell/app)

set(platform_may)
set(sdk_may platform)
set(config_may platform sdk)
set(schedule_may platform sdk)
set(toolkit_may platform sdk)
set(erpdb_may platform sdk)
set(libs/bitmaps_may platform sdk)
set(libs/translator_may platform sdk)
set(libs/downloader_may platform sdk)
set(libs/webservice_may platform sdk)
set(appserver/client_may platform sdk)
set(appserver_may appserver/client config erpdb schedule platform sdk)
# The report's server module reads the server's settings and database and converts texts
# with the translator library; it never sees the plug-in's layers.
set(servermodule_may appserver config erpdb schedule libs/translator platform sdk)
# What each edition of the plug-in has: read by every layer of the module.
set(module/edition_may)
set(module/env_may module/edition libs/downloader libs/webservice schedule config platform sdk)
set(module/l10n_may module/env schedule libs/translator config toolkit platform sdk)
set(module/controls_may module/edition libs/bitmaps toolkit platform sdk)
set(module/framework_may module/edition module/controls module/l10n module/env schedule appserver/client config toolkit platform sdk)
set(module/options_may module/framework ${module/framework_may})
set(module/report_may module/options ${module/options_may})
set(module/host_may module/report ${module/report_may})
set(module/forms_may module/host ${module/host_may})
set(plugin_may module/host module/edition toolkit platform sdk)
set(shell/services_may erpdb config platform sdk)
set(shell/queue_manager_may config platform sdk)
set(shell/texts_may platform)
set(shell/ui_may shell/texts shell/services erpdb toolkit platform sdk)
set(shell/app_may shell/ui shell/texts shell/services appserver/client config erpdb toolkit platform sdk)
