#pragma once
// The process-wide root of the microblog request layer: the services
// implementation (through its factory), the service action executor, the
// image loader adapter and the settings adapter, made once on first use.
#include <memory>
#include <optional>
#include <string>

class QZAppUserDefaultsAdapter;
class QZAuthorization;
class QZDudizServices;
class QZDudizServicesFactory;
class QZImageLoaderAdapter;
class QZParserManager;
class QZServiceActionExecutor;
class QZDudizDAOManager;

class QZDudizServicesContext {
 public:
  static std::shared_ptr<QZDudizServicesContext> defaultContext();

  std::shared_ptr<QZDudizServices> getQZDudizServices() const;
  const std::shared_ptr<QZImageLoaderAdapter>& getImageLoaderAdapter() const { return imageLoaderAdapter_; }
  const std::shared_ptr<QZServiceActionExecutor>& serviceActionExecutor() const { return serviceActionExecutor_; }
  const std::shared_ptr<QZDudizServicesFactory>& dudizServicesFactory() const { return dudizServicesFactory_; }
  // The one settings store of the microblog side, made with the context.
  const std::shared_ptr<QZAppUserDefaultsAdapter>& userDefaultsAdapter() const { return userDefaultsAdapter_; }
  static QZParserManager& globalParserManager();
  static QZDudizDAOManager& globalDudizDAOManager();
  void updateAuthorization(const std::shared_ptr<QZAuthorization>& authorization);

  // The microblog server base URL of the module configuration (read on
  // every call), unless one was set here.
  std::string serverBaseURL() const;
  void setServerBaseURL(std::string url) { serverBaseURL_ = std::move(url); }
  // The REST base URL, ending in "/snsapi", unless one was set here.
  std::string serverSNSBaseURL() const;
  void setServerSNSBaseURL(std::string url) { serverSNSBaseURL_ = std::move(url); }

  QZDudizServicesContext();

 private:
  std::shared_ptr<QZDudizServicesFactory> dudizServicesFactory_;
  std::shared_ptr<QZServiceActionExecutor> serviceActionExecutor_;
  std::shared_ptr<QZImageLoaderAdapter> imageLoaderAdapter_;
  std::shared_ptr<QZAppUserDefaultsAdapter> userDefaultsAdapter_;
  std::optional<std::string> serverBaseURL_;
  std::optional<std::string> serverSNSBaseURL_;
};
