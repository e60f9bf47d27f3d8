// The client's proxies as the browser is started with them: the servers
// without their logins, the logins kept for the proxy that asks.
#include "downloader/render/browser_proxy.h"

#include <gtest/gtest.h>

namespace harvel {
namespace {

TEST(BrowserProxy, TheClientsProxiesReachTheBrowserWithTheirLoginsApart) {
  BrowserProxy proxy = BrowserProxyFor("http://me:pa%2Fss%40w@Proxy.test:3128", {});
  EXPECT_EQ(proxy.servers, "http://Proxy.test:3128");
  EXPECT_EQ(proxy.bypass, "<-loopback>");
  const ProxyLogin* login = LoginForProxy(proxy, "http://proxy.test:3128");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->user, "me");
  EXPECT_EQ(login->password, "pa/ss@w");
  EXPECT_EQ(LoginForProxy(proxy, "http://other.test:3128"), nullptr);

  // The variables, as libcurl reads them: a port libcurl's, socks5h the browser's socks5.
  proxy = BrowserProxyFor("", {"HTTP_PROXY=http://ignored:1", "http_proxy=web.test",
                               "ALL_PROXY=socks5h://u@socks.test", "no_proxy=.local,intra"});
  EXPECT_EQ(proxy.servers, "http=http://web.test:1080;https=socks5://socks.test:1080");
  EXPECT_EQ(proxy.bypass, "<-loopback>,.local,intra");
  ASSERT_EQ(proxy.logins.size(), 1u);
  EXPECT_EQ(proxy.logins[0].hostPort, "socks.test:1080");

  EXPECT_EQ(BrowserProxyFor("", {"https_proxy=https://h.test", "no_proxy=*"}).servers, "");
  EXPECT_EQ(BrowserProxyFor("", {"https_proxy=https://h.test"}).servers,
            "https=https://h.test:443");
  // An origin leaves out its scheme's own port.
  proxy = BrowserProxyFor("http://u:p@h.test:80", {});
  EXPECT_NE(LoginForProxy(proxy, "http://h.test"), nullptr);
}

}  // namespace
}  // namespace harvel
