/*
 * Creates requests through a factory, since the constructor is protected.
 */
#include "lorvist_common/net/QZThreadRequst.h"

std::shared_ptr<QZThreadRequst> QZThreadRequst::requestWithURL(const std::string& url) {
  return std::shared_ptr<QZThreadRequst>(new QZThreadRequst(url));
}
