/*
 * Starts the services with a null access token, so a community request has to sign in first until
 * one is installed.
 */
#include "dazarur_common/Classes/Services/Model/QZDudizServicesFactory.h"

#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"

QZDudizServicesFactory::QZDudizServicesFactory()
    : defaultDudizServices_(
          QZDudizServicesImpl::initWithAuthorization(QZXAuthAuthorization::xAuthorizationWithAccessToken(nullptr))) {}
