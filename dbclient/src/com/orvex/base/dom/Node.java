package com.orvex.base.dom;

/**
 * The Node interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface Node {
    Node getPreviousSibling();
    Node replaceChild(Node newChild, Node oldChild);
    String getNodeValue();
    boolean hasChildNodes();
    short getNodeType();
    Node cloneNode(boolean deep);
    Node getNextSibling();
    Node getLastChild();
    Node getFirstChild();
    NodeList getChildNodes();
    String getNodeName();
    Node removeChild(Node oldChild);
    Node getParentNode();
    void setNodeValue(String nodeValue);
    Document getOwnerDocument();
    Node insertBefore(Node newChild, Node refChild);
    Node appendChild(Node newChild);
    NamedNodeMap getAttributes();
}
