#include "contacts/JXPersonHeaderView.h"

#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizer.h"

std::shared_ptr<JXPersonHeaderView> JXPersonHeaderView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXPersonHeaderView>();
  v->setUpWithFrame(frame);
  return v;
}

void JXPersonHeaderView::setUpWithFrame(const platform::ui::Rect& frame) {
  headerImageView_ = JXPersonHeaderImageView::initWithFrame({0, 0, frame.size.width, frame.size.width});
  headerImageView_->setUserInteractionEnabled(true);
  addSubview(headerImageView_);
  addSubview(personNameLabel_);
  auto tap = platform::ui::TapGestureRecognizer::init();
  tap->addTargetAction(selfAs<JXPersonHeaderView>(), &JXPersonHeaderView::tapped, "headerClicked:");
  headerImageView_->addGestureRecognizer(tap);
  setFrame(frame);
}

JXPersonHeaderView::JXPersonHeaderView() {
  setBackgroundColor(platform::ui::Color::clearColor());
  personNameLabel_ = platform::ui::Label::init();
  personNameLabel_->setFont(platform::ui::Font::systemFontOfSize(12));
  personNameLabel_->setTextColor(platform::ui::Color::grayColor());
  personNameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  personNameLabel_->setBackgroundColor(platform::ui::Color::clearColor());
}

void JXPersonHeaderView::setPerson(std::shared_ptr<PersonSimpleDataModel> person) {
  person_ = std::move(person);
  headerImageView_->setPerson(person_);
  if (person_) personNameLabel_->setText(person_->personName());
}

void JXPersonHeaderView::layoutSubviews() {
  const double w = bounds().size.width;
  headerImageView_->setFrame({0, 0, w, w});
  personNameLabel_->setFrame({-10, w, w + 20, 15});
}

void JXPersonHeaderView::tapped() {
  if (auto d = delegate()) d->personHeaderClickedPerson(*this, person_);
}
