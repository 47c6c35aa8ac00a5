#pragma once
// The topic picker of the post editor: the company's default topics,
// filtered while the writer types (by name, then by the topics' A-Z
// initials), the typed text always first, and a hand-over of the typed
// text to the server's topic search. A pick goes back as "#name#".
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "feed/screens/QZSearchViewControllerNew.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZActivityIndicatorView;
class QZResponseWrapper;
class QZTrendEditorViewController;

class QZTrendEditorViewControllerDelegate {
 public:
  virtual ~QZTrendEditorViewControllerDelegate() = default;
  // The picked topic between two # signs.
  virtual void trendEditorViewControllerDidPickTopicText(QZTrendEditorViewController&, const std::string&) {}
};

class QZTrendEditorViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public QZSearchViewControllerNewDelegate,
                                    public QZSearchBarDelegate,
                                    public QZServiceActionSender {
 public:
  using Names = std::vector<std::string>;
  static std::shared_ptr<QZTrendEditorViewController> initWithNibNameBundle();
  ~QZTrendEditorViewController() override;

  std::shared_ptr<QZTrendEditorViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZTrendEditorViewControllerDelegate> d) { delegate_ = std::move(d); }
  const Names& topics() const { return topics_; }
  const Names& topicsIndex() const { return topicsIndex_; }
  const Names& displayTopics() const { return displayTopics_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QZSearchBar>& searchBar() const { return searchBar_; }
  std::shared_ptr<platform::ui::Button> searchButton() const { return searchButton_.lock(); }
  const std::shared_ptr<platform::ui::View>& footerView() const { return footerView_; }
  bool isInitialized() const { return initialized_; }

  // The rows for typed text k: k itself, then the names holding k (case and
  // accents aside, k taken literally), then by initials the first topic of
  // each matching index not yet listed. Nothing typed: all topics.
  static Names displayTopicsForKeywords(const Names& topics, const Names& index, const std::string& k);
  // Each name's A-Z initials, the name itself when it has none.
  static Names trendsIndexOfTopics(const Names& topics);

  void listDefaultTrends();
  void handleResponseTopics(const std::any& results);
  void generateTrendsIndex();
  void updateDisplayTopicsWithKeywords(const std::string& k);
  void didSelectTopicWithText(const std::string& text);
  void searchTrends();
  void cancel();
  std::string inputText() const;
  void setupTableFooterView();
  void toggleTableFooterVisible(bool visible);
  void activityViewWithVisibleInfo(bool visible, const std::optional<std::string>& info);

  void loadView() override;
  void viewDidAppear(bool animated) override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

  void searchBarTextDidChange(QZSearchBar&, const std::string& text) override;
  void searchBarTextDidChange(QZSearchBar&) override;
  void searchBarSearchButtonClicked(QZSearchBar&) override;
  void searchBarCancelButtonClicked(QZSearchBar&) override;

  void searchViewControllerNewDidSelectTopicText(QZSearchViewControllerNew&, const std::string& topic) override;

  static constexpr const char* kDefaultAction = "/trends/:listDefault";
  static constexpr const char* kTitleKey = "IMPORT_TRENDS";
  static constexpr const char* kPlaceholderKey = "TRENDS_CREATE_OR_FILTER_BY";
  static constexpr const char* kSearchOnNetworkKey = "SEARCH_ON_NETWORK";
  static constexpr const char* kLoadingKey = "LOADING...";
  static constexpr const char* kTopicFormat = "#%@#";
  static constexpr const char* kCellId = "Cell";

 private:
  std::shared_ptr<QZTrendEditorViewController> self();
  void didReceiveDefaultTrends(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);

  std::weak_ptr<QZTrendEditorViewControllerDelegate> delegate_;
  Names topics_, topicsIndex_, displayTopics_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<QZSearchBar> searchBar_;
  std::shared_ptr<platform::ui::View> footerView_;
  std::shared_ptr<QZActivityIndicatorView> activityView_;
  std::weak_ptr<platform::ui::Button> searchButton_;
  bool initialized_ = false, hasCustomTopic_ = false;
};
